#pragma once

#include <QHeaderView>

// The day headings of a grid view: free count, month letter and day in three lines of a
// 19-pixel column. A line wider than the column (the three-digit free count of a hotel of
// some hundred places) is drawn narrower to fit, never cut: its first digit is the one that
// matters.
class GridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
