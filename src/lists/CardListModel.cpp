#include "lists/CardListModel.h"

#include "core/ChangeNotices.h"

#include "core/Conversions.h"
#include "core/Cp1251.h"
#include "core/DayCount.h"
#include "core/Errors.h"

#include <QVariant>
#include <algorithm>
#include <climits>
#include <numeric>

CardListModel::CardListModel(const AgentTable &agents, const Settings &settings, QObject *parent)
    : QAbstractTableModel(parent), m_agents(agents), m_settings(settings)
{
    // Whatever writes the file shown, the list shows it at once: a card rewritten in place is
    // read again where it stands, anything more and the whole list is.
    connect(&ChangeNotices::instance(), &ChangeNotices::changed, this, [this](const QList<ChangedFile> &files) {
        if (!m_file)
            return;
        for (const ChangedFile &f : files) {
            if (!f.touches(m_file->path()))
                continue;
            if (f.whole || f.records.empty() || m_file->count() != m_rows) {
                refresh();
                return;
            }
            for (qint64 record : f.records)
                recordChanged(record);
        }
    });
}

CardListModel::~CardListModel() = default;

void CardListModel::setFile(RecordFile *file)
{
    m_file = file;
    refresh();
}

void CardListModel::refresh()
{
    beginResetModel();
    m_blocks.clear();
    m_order.clear();
    m_rows = m_file ? int(qMin<qint64>(m_file->count(), INT_MAX)) : 0;
    m_wholeBlocks.reset();
    if (m_file) {
        // One read per block instead of one per card; should the file not open this way, the
        // list reads card by card through the caller's file.
        try {
            auto blocks = std::make_unique<RecordFile>(m_file->path(), BlockRecords * m_file->recordSize());
            blocks->openReadOnly();
            m_wholeBlocks = std::move(blocks);
        } catch (const KvError &) {
        }
    }
    endResetModel();
}

void CardListModel::recordChanged(qint64 record)
{
    if (!m_file)
        return;
    if (m_file->count() != m_rows) {
        refresh();
        return;
    }
    const int row = rowOfRecord(record);
    if (row < 0)
        return;
    // The block holding the row goes; the next look reads it again.
    std::erase_if(m_blocks, [&](const Block &b) { return row >= b.firstRow && row < b.firstRow + BlockRecords; });
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

qint64 CardListModel::recordOf(int row) const
{
    if (row < 0 || row >= m_rows)
        return -1;
    return m_order.empty() ? row : m_order[size_t(row)];
}

int CardListModel::rowOfRecord(qint64 record) const
{
    if (record < 0 || record >= m_rows)
        return -1;
    if (m_order.empty())
        return int(record);
    const auto at = std::find(m_order.begin(), m_order.end(), qint32(record));
    return at == m_order.end() ? -1 : int(at - m_order.begin());
}

CardListModel::Block &CardListModel::blockOf(int row) const
{
    const int first = row - row % BlockRecords;
    for (Block &b : m_blocks)
        if (b.firstRow == first) {
            b.lastUse = ++m_clock;
            return b;
        }
    if (int(m_blocks.size()) >= KeptBlocks)
        m_blocks.erase(std::min_element(m_blocks.begin(), m_blocks.end(),
                                        [](const Block &a, const Block &b) { return a.lastUse < b.lastUse; }));
    Block b;
    b.firstRow = first;
    b.lastUse = ++m_clock;
    const int wanted = qMin(BlockRecords, m_rows - first);
    const int size = m_file->recordSize();
    b.bytes.resize(qsizetype(wanted) * size);
    const qint64 blockNo = first / BlockRecords;
    if (m_order.empty() && wanted == BlockRecords && m_wholeBlocks && blockNo < m_wholeBlocks->count()) {
        try {
            m_wholeBlocks->read(blockNo, b.bytes.data());
            b.count = wanted;
        } catch (const KvError &) {
            // Cut down since the last refresh: what is still there is read card by card.
        }
    }
    if (b.count == 0) {
        try {
            // Record by record: the last block is a part one, and once sorted a block's rows
            // lie anywhere in the file.
            for (; b.count < wanted; ++b.count)
                m_file->read(recordOf(first + b.count), b.bytes.data() + qsizetype(b.count) * size);
        } catch (const KvError &) {
            // The file is shorter than when it was counted (or no longer open): the rest of
            // the block stays empty until the next refresh.
        }
    }
    b.bytes.truncate(qsizetype(b.count) * size);
    b.texts.resize(size_t(b.count));
    ++m_blocksRead;
    m_blocks.push_back(std::move(b));
    return m_blocks.back();
}

const char *CardListModel::recordBytes(int row) const
{
    Block &b = blockOf(row);
    const int i = row - b.firstRow;
    return i < b.count ? b.bytes.constData() + qsizetype(i) * m_file->recordSize() : nullptr;
}

std::optional<TAnketa> CardListModel::card(int row) const
{
    if (row < 0 || row >= m_rows)
        return std::nullopt;
    const char *bytes = recordBytes(row);
    if (!bytes)
        return std::nullopt;
    return RecordCodec::decoded<TAnketa>(bytes);
}

QString CardListModel::cellText(const TAnketa &c, int column) const
{
    switch (column) {
    case Number: return QString::number(c.Kart);
    case Voucher: return c.NomPut;
    case Name: return ShortFio(CapitalFirst(c.Fam), c.Nam, c.Otec);
    case Born: return YearTo2(c.DRogd);
    case From: return DayMonth(c.D1);
    case To: return DayMonth(c.D2);
    case Days: {
        // A card without both dates, or with a time that is not one, has no stay length.
        const auto arrival = DateTexts::parseDate(c.D1), departure = DateTexts::parseDate(c.D2);
        if (!arrival || !departure)
            return QString();
        try {
            return StayDays(c.T2, c.T1, *arrival, *departure, m_settings);
        } catch (const KvError &) {
            return QString();
        }
    }
    case Town: return CapitalFirst(c.OtkNP);
    case Street: return CapitalFirst(c.OtkUl);
    case House: {
        // House and building stand before the last "-", the flat after it.
        const qsizetype dash = c.OtkDKK.lastIndexOf(QLatin1Char('-'));
        return dash < 0 ? c.OtkDKK : c.OtkDKK.left(dash);
    }
    case Flat: {
        const qsizetype dash = c.OtkDKK.lastIndexOf(QLatin1Char('-'));
        return dash < 0 ? QString() : c.OtkDKK.mid(dash + 1).left(10);
    }
    case Room: return c.Kv.trimmed();
    case Agent: return AgentNameOf(m_agents, c.Firma);
    case Mark: return c.Otmetka;
    default: return QString();
    }
}

void CardListModel::sort(int column, Qt::SortOrder order)
{
    if (!m_file || column < 0 || column >= ColumnCount || m_rows == 0)
        return;
    // One pass over the file for the column's texts in the file's own code page, which
    // gives the byte order the staff are used to.
    std::vector<QByteArray> keys(static_cast<size_t>(m_rows));
    {
        TAnketa c;
        try {
            m_file->scan([&](qint64 n, const char *rec) {
                if (n >= m_rows)
                    return false;
                RecordCodec::decode(rec, c);
                keys[size_t(n)] = Cp1251::encode(cellText(c, column));
                return true;
            });
        } catch (const KvError &) {
            // Cards that could not be read sort as empty texts.
        }
    }
    std::vector<qint32> sorted(static_cast<size_t>(m_rows));
    std::iota(sorted.begin(), sorted.end(), 0);
    if (order == Qt::AscendingOrder)
        std::stable_sort(sorted.begin(), sorted.end(), [&](qint32 a, qint32 b) { return keys[size_t(a)] < keys[size_t(b)]; });
    else
        std::stable_sort(sorted.begin(), sorted.end(), [&](qint32 a, qint32 b) { return keys[size_t(b)] < keys[size_t(a)]; });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // A chosen row goes with its card.
    std::vector<qint32> newRow(static_cast<size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r)
        newRow[size_t(sorted[size_t(r)])] = r;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newRow[size_t(recordOf(i.row()))], i.column()));
    m_order = std::move(sorted);
    m_blocks.clear();
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int CardListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CardListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    Block &b = blockOf(index.row());
    const int i = index.row() - b.firstRow;
    if (i >= b.count)
        return QString();
    QStringList &texts = b.texts[size_t(i)];
    if (texts.isEmpty()) {
        // One card buffer for every decode: its strings keep their capacity, so decoding
        // does not allocate fifty strings per card.
        RecordCodec::decode(b.bytes.constData() + qsizetype(i) * m_file->recordSize(), m_card);
        texts.reserve(ColumnCount);
        for (int column = 0; column < ColumnCount; ++column)
            texts.append(cellText(m_card, column));
    }
    return texts[index.column()];
}

QVariant CardListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // "C" of the arrival column is a Latin letter, as the list has always been captioned.
    static const QString titles[ColumnCount] = {
        QStringLiteral("№ п/п"), QStringLiteral("Путевка"), QStringLiteral("Фамилия И.О."), QStringLiteral("Дата р."),
        QStringLiteral("C"),     QStringLiteral("по"),      QStringLiteral("к/д"),          QStringLiteral("Н/П"),
        QStringLiteral("улица"), QStringLiteral("д/к"),     QStringLiteral("кв"),           QStringLiteral("Номер"),
        QStringLiteral("Фирма"), QStringLiteral("От"),
    };
    return titles[section];
}
