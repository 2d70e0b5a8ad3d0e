/*
 * Stores the grid row after row in one vector of columns × rows cells, so the row count can change
 * at the tail while a new column count needs a full reset.
 */
#include "core/TextTable.h"

#include <algorithm>

TextTable::TextTable(int columns, int rows)
{
    reset(columns, rows);
}

void TextTable::reset(int columns, int rows)
{
    m_columns = std::max(columns, 0);
    m_rows = std::max(rows, 0);
    m_cells.assign(size_t(m_columns) * size_t(m_rows), QString());
}

void TextTable::setRowCount(int rows)
{
    m_rows = std::max(rows, 0);
    // With 3 columns, going from 4 rows to 2 cuts 12 cells to 6, and cells 0 to 5 stay in place.
    m_cells.resize(size_t(m_columns) * size_t(m_rows));
}

const QString &TextTable::cell(int column, int row) const
{
    // Static because a reference to it is returned.
    static const QString empty;
    if (!contains(column, row))
        return empty;
    return m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
}

void TextTable::setCell(int column, int row, const QString &text)
{
    if (contains(column, row))
        at(column, row) = text;
}

void TextTable::copyRow(const TextTable &from, int fromRow, int toRow)
{
    if (toRow < 0 || toRow >= m_rows)
        return;
    const int n = std::min(m_columns, from.m_columns);
    // A fromRow outside the source reads as empty texts, so it blanks the shared columns of toRow.
    for (int c = 0; c < n; ++c)
        at(c, toRow) = from.cell(c, fromRow);
}

QString TextTable::toTabText(int lastColumn) const
{
    QString out;
    // A negative lastColumn leaves just a line feed per row.
    const int last = std::min(lastColumn, m_columns - 1);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c <= last; ++c) {
            if (c > 0)
                out += QLatin1Char('\t');
            out += cell(c, r);
        }
        out += QLatin1Char('\n');
    }
    return out;
}
