#pragma once

#include "Desktop.h"

namespace ui {

// The operating system's desktop: the browser and the application of each document.
class SystemDesktop final : public ProgramDesktop
{
public:
    bool openUrl(const QUrl& url) override;
    bool openDocument(const QString& path) override;
};

} // namespace ui
