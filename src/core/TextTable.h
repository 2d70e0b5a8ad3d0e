#pragma once

#include <QString>
#include <vector>

// A grid of text cells addressed (column, row), both from 0, as the desk's screens show their
// tables. A cell outside the grid reads as the empty text and cannot be written.
class TextTable
{
public:
    TextTable() = default;
    TextTable(int columns, int rows);

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }

    // Every cell emptied, the size changed.
    void reset(int columns, int rows);
    // Rows added empty or cut off at the end; the other rows keep their texts.
    void setRowCount(int rows);

    const QString &cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    // The cell itself, for appending to it; the cell must lie inside the grid.
    QString &at(int column, int row) { return m_cells[size_t(row) * size_t(m_columns) + size_t(column)]; }
    bool contains(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < m_columns && row < m_rows;
    }

    // Row `fromRow` of `from` copied over row `toRow`, as many columns as both have.
    void copyRow(const TextTable &from, int fromRow, int toRow);

    // One line per row, the cells of columns 0 to lastColumn separated by tab characters.
    QString toTabText(int lastColumn) const;

private:
    int m_columns = 0;
    int m_rows = 0;
    std::vector<QString> m_cells;
};
