/*
 * Paints a day heading in two passes: the style draws the frame and background, then the model's
 * display text is split at its line breaks and drawn over them in bands of equal height. Colours
 * and boldness come from the model, the font size from the header itself. A line too wide for the
 * column is squeezed sideways.
 */
#include "occupancy/screens/GridHeader.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionHeader>

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    // The frame and background as the style draws a heading, the text drawn here.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    // The style would draw any text left in the option, and the heading would then appear twice.
    opt.text.clear();
    const QVariant background = model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole);
    if (background.canConvert<QBrush>()) {
        opt.palette.setBrush(QPalette::Button, background.value<QBrush>());
        opt.palette.setBrush(QPalette::Window, background.value<QBrush>());
    }
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
    // The style may leave the painter clipped to nothing.
    painter->save();
    painter->setClipRect(rect);
    const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    // The model marks the operating day and the week-end in bold; the size is the heading's.
    QFont f = this->font();
    if (font.canConvert<QFont>())
        f.setBold(font.value<QFont>().bold());
    painter->setFont(f);
    const QVariant foreground = model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
    painter->setPen(foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color() : opt.palette.color(QPalette::ButtonText));
    const QStringList lines = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString().split(QLatin1Char('\n'));
    const QFontMetrics fm(f);
    const int band = lines.isEmpty() ? rect.height() : rect.height() / int(lines.size());
    const int room = rect.width() - 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRect line(rect.left(), rect.top() + int(i) * band, rect.width(), band);
        const int wide = fm.horizontalAdvance(lines[i]);
        // A column without room also takes this branch, as the scale below would be zero or
        // negative.
        if (wide <= room || room <= 0) {
            painter->drawText(line, Qt::AlignCenter, lines[i]);
            continue;
        }
        painter->save();
        painter->translate(line.left(), line.top());
        // The origin is already at the line's corner, so squeezing keeps the left edge in place. A
        // 24-pixel text in a 19-pixel column has 18 pixels of room and is scaled by 0.75.
        painter->scale(qreal(room) / wide, 1.0);
        painter->drawText(QRect(0, 0, wide, band), Qt::AlignCenter, lines[i]);
        painter->restore();
    }
    painter->restore();
}
