/*
 * Chooses a row's colours: the background from its group tag, the text from its verdict and the
 * background. Candidate text shades are compared by contrast ratio, which rests on the luminance
 * of both colours. The background is passed in by the caller, so the same rule serves light, dark
 * and selected rows.
 */
#include "TagColours.h"

#include "MachineGroups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace {

// Undoes the gamma curve of a channel from 0 to 1, with a straight line near black.
double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    // The weights add up to 1, so black gives 0 and white 1.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

QColor mostReadable(std::initializer_list<QColor> shades, const QColor& background)
{
    QColor best;
    double bestContrast = 0;
    for (const QColor& shade : shades) {
        const double contrast = contrastRatio(shade, background);
        // Every ratio is at least 1, so the first shade always replaces the initial 0; on a tie
        // the earlier shade stays.
        if (contrast > bestContrast) {
            best = shade;
            bestContrast = contrast;
        }
    }
    return best;
}

// A dark shade for the light group colours, a light one for dark lists and the selection.
const QColor OnlineDark(0x00, 0x52, 0x00);
const QColor OnlineLight(0x90, 0xEE, 0x90);
const QColor OfflineDark(0x8B, 0x00, 0x00);
const QColor OfflineLight(0xFF, 0xB0, 0xB0);

} // namespace

QColor groupBackground(const QStringList& tags)
{
    // In the order of MachineGroups.
    static const std::array<QColor, MachineGroups.size()> colours = {
        QColor(0xAD, 0xD8, 0xE6), QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0x00),
        QColor(0xFF, 0xA5, 0x00), QColor(0xD3, 0xD3, 0xD3)};
    // The row's own tag order decides: the first tag that names a group wins.
    for (const QString& tag : tags) {
        for (size_t group = 0; group < MachineGroups.size(); ++group) {
            if (tag == MachineGroups[group])
                return colours[group];
        }
    }
    return {};
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The larger value goes on top, so the order of the arguments does not matter: white and black
    // give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor rowTextColour(Reachability reachability, const QColor& background, const QColor& themeText)
{
    switch (reachability) {
    case Reachability::Online:
        return mostReadable({OnlineDark, OnlineLight}, background);
    case Reachability::Offline:
        return mostReadable({OfflineDark, OfflineLight}, background);
    case Reachability::Unknown:
        break;
    }
    // White theme text on the yellow group reaches only about 1.07, so the dark shade replaces it.
    if (contrastRatio(themeText, background) >= ReadableContrast)
        return themeText;
    return mostReadable({QColor(0x1C, 0x1C, 0x1C), QColor(0xFF, 0xFF, 0xFF)}, background);
}
