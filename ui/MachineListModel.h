#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The rows of the machine list: six text cells and a list of tags each. Every row gets an
// identifier on insertion; identifiers only grow, so their order is insertion order.
// Fonts and colours are the window's (ColouredMachineListModel), so the command line needs
// no Qt Gui.
class MachineListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        DrawingNr = 0,
        MachineName,
        IpAdres,
        CPU,
        HMI,
        IO,
        ColumnCount
    };
    using Cells = std::array<QString, ColumnCount>;
    // The row's Reachability (as an int), for views that pick text colours themselves.
    static constexpr int ReachabilityRole = Qt::UserRole;

    // When the CPU, HMI and IO last answered a probe; invalid when never.
    using LastAnswered = std::array<QDateTime, 3>;

    struct Row
    {
        quint64 id = 0;
        Cells cells;
        QStringList tags;
        LastAnswered lastAnswered{};
        // The stored machine's identity (0: unknown, the drawing number stands for it), and
        // how many stored machines hold the row's drawing number; registers of older versions
        // may hold one twice, and such rows are marked.
        qint64 storeId = 0;
        int sharedBy = 1;
    };

    explicit MachineListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static const QStringList& headings();

    // Replaces every row at once.
    void setRows(std::vector<Row> rows);
    // The same with rows already in the order to show, whose identifiers (1 to their number)
    // give the order they were inserted in, as later sorts break ties by it.
    void setOrderedRows(std::vector<Row> rows);
    int appendRow(const Cells& cells, const QStringList& tags);
    void removeRowAt(int row);

    // Rows and cells past the end read as an empty row (identifier 0); changes to them are
    // ignored.
    const Row& row(int row) const;
    const QString& cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    const QStringList& tags(int row) const { return this->row(row).tags; }
    void setTags(int row, const QStringList& tags);
    void setStoreIdentity(int row, qint64 storeId, int sharedBy);
    // column is CPU, HMI or IO; the cell's tooltip tells the time in local time.
    void setLastAnswered(int row, int column, const QDateTime& time);

    // Changes to one row; what is not set stays as it is.
    struct RowUpdate
    {
        explicit RowUpdate(int changedRow = -1) : row(changedRow) {}

        int row;
        std::array<std::optional<QString>, ColumnCount> cells{};
        // CPU, HMI and IO, as in LastAnswered.
        std::array<std::optional<QDateTime>, 3> lastAnswered{};
        std::optional<QStringList> tags;
    };
    // Applies many changes with one dataChanged per block of adjacent rows, so views and
    // filters work once per block instead of once per cell. A block names the columns from
    // the first to the last it changed, and no roles when tags changed. Rows past the end are
    // ignored.
    void updateRows(std::vector<RowUpdate> updates);
    static QString lastAnsweredText(const QDateTime& time);
    int rowOfId(quint64 id) const;
    // The first row showing this drawing number; -1 when none does.
    int rowOfDrawingNr(const QString& drawingNr) const;

    // Stable sort by the column's text compared by character code; equal texts are ordered
    // by row identifier, ascending or descending with the rest.
    void sortMachineView(int column, bool reverse);
    // Each heading keeps its own direction: the next click sorts the other way round.
    bool headingSortsDescending(int column) const { return m_headingReverse[column]; }
    void resetHeadingDirections() { m_headingReverse.fill(false); }

private:
    bool holds(int row) const { return row >= 0 && static_cast<size_t>(row) < m_rows.size(); }

    std::vector<Row> m_rows;
    quint64 m_nextId = 1;
    std::array<bool, ColumnCount> m_headingReverse{};
};

// Character-code order of two texts, as code points (not UTF-16 units).
int compareByCharacterCode(const QString& a, const QString& b);
