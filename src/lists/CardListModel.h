#pragma once

#include "core/AgentTable.h"
#include "core/RecordFile.h"
#include "core/Records.h"
#include "core/Settings.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The card list: one row per card of a card file (the main file, the working file or the
// archive), in file order until sorted. A card file holds hundreds of thousands of cards,
// so nothing is read ahead: a row is read when a view asks for it, in blocks of
// BlockRecords rows of which KeptBlocks stay in memory, and a card is decoded only when one
// of its cells is asked for. A damaged card shows what its bytes read as; a card that can no
// longer be read shows empty cells.
class CardListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Voucher, Name, Born, From, To, Days, Town, Street, House, Flat, Room, Agent, Mark, ColumnCount };

    static constexpr int BlockRecords = 256;
    static constexpr int KeptBlocks = 4;

    // The agent names and the settings are the session's; they must outlive the model.
    CardListModel(const AgentTable &agents, const Settings &settings, QObject *parent = nullptr);
    ~CardListModel() override;

    // The card file shown; null shows nothing. The file stays the caller's: the model reads
    // it and leaves its position where it was. Whole blocks are read through a read-only
    // handle of the model's own, opened again by every refresh.
    void setFile(RecordFile *file);
    RecordFile *file() const { return m_file; }
    // After the file changed (cards written, appended, removed, or another file put in its
    // place): everything is read again, in file order.
    void refresh();
    // After one card was rewritten in place: its row is read again and stays where it is,
    // chosen rows too. When the number of cards changed, this is a refresh.
    void recordChanged(qint64 record);

    // The record number in the file of the card in the row.
    qint64 recordOf(int row) const;
    // The card of the row, or nothing when it cannot be read.
    std::optional<TAnketa> card(int row) const;

    // The rows in order of the column's texts compared byte by byte in Windows-1251 (so
    // upper- and lower-case letters differ), the file itself unchanged. Reads the whole file
    // once; equal texts keep their file order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // How many blocks were read from the file so far: what a view's scrolling costs.
    qint64 blocksRead() const { return m_blocksRead; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Block
    {
        int firstRow = 0;
        int count = 0;                  // records actually read; fewer when the file ended early
        QByteArray bytes;               // count records
        std::vector<QStringList> texts; // per record, empty until decoded
        quint64 lastUse = 0;
    };

    Block &blockOf(int row) const;
    const char *recordBytes(int row) const;
    QString cellText(const TAnketa &card, int column) const;
    int rowOfRecord(qint64 record) const;

    const AgentTable &m_agents;
    const Settings &m_settings;
    RecordFile *m_file = nullptr;
    // The same file seen as records of BlockRecords cards: one block, one read.
    std::unique_ptr<RecordFile> m_wholeBlocks;
    int m_rows = 0;
    std::vector<qint32> m_order; // record of each row once sorted; empty in file order
    mutable std::vector<Block> m_blocks;
    mutable TAnketa m_card;
    mutable quint64 m_clock = 0;
    mutable qint64 m_blocksRead = 0;
};
