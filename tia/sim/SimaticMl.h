#pragma once

#include <QByteArray>
#include <QString>

namespace tiasim {

class SimBlock;
class SimTagTable;

inline const QString InterfaceNamespace =
    QStringLiteral("http://www.siemens.com/automation/Openness/SW/Interface/v5");

// A block export as TIA Portal writes it: UTF-8 with a BOM. With defaults, the members of a
// user data type are written under Sections/Section Name="None" (once for an array of it).
QByteArray simaticMl(const SimBlock& block, bool withDefaults, const QString& version);

// A PLC tag table export: its user constants under ObjectList as SW.Tags.PlcUserConstant.
QByteArray tagTableSimaticMl(const SimTagTable& table, const QString& version);

} // namespace tiasim
