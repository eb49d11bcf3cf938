#pragma once

#include <QString>
#include <QStringView>

// What the Add and Edit windows read from their entries and radio buttons.
struct MachineInput
{
    QString drawingNr;
    QString name;
    QString ipAdres;
    QString slaveNr;
    QString group;

    bool operator==(const MachineInput&) const = default;
};

// Eight digits, or two digits, a letter and seven digits.
bool validate_drawingnr(const QString& text);
// Empty, or a number 0..255 of at most three digits (leading zeros allowed).
bool validate_ipadres(const QString& text);
// Empty, or one digit.
bool validate_SlaveNr(const QString& text);

// The text of the first refusal, in the windows' check order (drawing number, subnet octet,
// slave number, name), or the empty text when the input passes. The title is always
// InvalidInputTitle.
QString machineInputProblem(const MachineInput& input);

// Why an imported record cannot become a machine, or empty when it can: the rules of the
// windows, but any drawing number that is not empty (registers of older numbering schemes
// come back through their own exports).
QString importedMachineProblem(const MachineInput& input);

// Whether a line end counts as a control character: names may hold several lines, a drawing
// number never.
enum class LineEnds
{
    Refused,
    Allowed
};

// Where text holds a control character (C0, DEL), or -1. The windows' entries cannot take one,
// and a NUL cuts the text short wherever it is read as a C string.
qsizetype controlCharacterAt(QStringView text, LineEnds lineEnds);

inline const QString InvalidInputTitle = QStringLiteral("Invalid Input");

// The most characters a window's entry takes; the command line and an import keep to it too.
inline constexpr qsizetype MaxFieldLength = 32767;
