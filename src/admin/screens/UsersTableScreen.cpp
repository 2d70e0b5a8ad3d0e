/*
 * Shows the users file in an editable grid and writes it back as a whole. The constructor lays out
 * the table over its model, makes room for all the rows without scrolling and reads the file last;
 * save then hands the model's rows to Users::SaveTable. Passwords take a path of their own, from a
 * hidden editor into the model under PasswordRole.
 */
#include "admin/screens/UsersTableScreen.h"

#include "admin/UsersTableModel.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "core/Users.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The password cells are typed blind: the editor starts empty and hides what is typed, which
// replaces the password; leaving it empty keeps the password as it was.
class PasswordDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("ParolEdit"));
        e->setEchoMode(QLineEdit::Password);
        // The same limit as in the new password fields of the start window, so a password set in
        // one place can be typed in the other.
        e->setMaxLength(6);
        return e;
    }

    // The base class would copy the cell's text into the editor here; doing nothing leaves it
    // blank.
    void setEditorData(QWidget *, const QModelIndex &) const override {}

    // The text is passed on even when it is empty, so it is the model that has to tell "unchanged"
    // from a new password. The cast relies on createEditor, which makes nothing but a QLineEdit.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), UsersTableModel::PasswordRole);
    }
};

} // namespace

UsersTableScreen::UsersTableScreen(Session &session, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setObjectName(QStringLiteral("FormDostup"));
    setWindowTitle(QStringLiteral("Изменение паролей"));

    using M = UsersTableModel;
    m_model = new UsersTableModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("TabDost"));
    m_grid->setModel(m_model);
    m_grid->setToolTip(QStringLiteral("Первый код и доступ не менять!!!"));
    // The view does not take ownership of a delegate; the grid as its parent deletes it.
    m_grid->setItemDelegateForColumn(M::ColPassword, new PasswordDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);

    const QFontMetrics fm = m_grid->fontMetrics();
    QHeaderView *header = m_grid->horizontalHeader();
    m_grid->setColumnWidth(M::ColCode, fm.horizontalAdvance(QStringLiteral("Код")) + 24);
    m_grid->setColumnWidth(M::ColDate, fm.horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    m_grid->setColumnWidth(M::ColName, fm.horizontalAdvance(QStringLiteral("Ж")) * 16);
    m_grid->setColumnWidth(M::ColPassword, fm.horizontalAdvance(QStringLiteral("Пароль")) + 24);
    header->setSectionResizeMode(M::ColName, QHeaderView::Stretch);
    header->setSectionResizeMode(M::ColAccess, QHeaderView::ResizeToContents);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the scroll bars off, a row that does not fit could not be scrolled to with them, so the
    // height covers the header, all the rows and the frame on both sides. Ten rows of 30 pixels,
    // for example, need 300 besides header and frame.
    m_grid->setMinimumHeight(header->sizeHint().height() + m_grid->verticalHeader()->defaultSectionSize() * M::RowCount
                             + 2 * m_grid->frameWidth());
    int width = m_grid->verticalHeader()->sizeHint().width() + 2 * m_grid->frameWidth();
    // The access column follows its contents, and no rows are read yet at this point, so its share
    // is reckoned from the caption instead of the current width.
    for (int c = 0; c < M::ColumnCount; ++c)
        width += c == M::ColAccess ? fm.horizontalAdvance(QStringLiteral("Доступ")) + 24 : m_grid->columnWidth(c);
    m_grid->setMinimumWidth(width);

    auto *save = new QPushButton(QStringLiteral("Запомнить"), this);
    save->setObjectName(QStringLiteral("Zapomnit"));
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("Wihod"));
    // Enter finishes typing in a cell; it must not save or close.
    for (QPushButton *b : {save, exit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(save, &QPushButton::clicked, this, &UsersTableScreen::save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);

    readFile();
}

// setRows is reached only when the file was read to the end; a failed read leaves the model's rows
// as they were.
void UsersTableScreen::readFile()
{
    m_prompter.run([&] { m_model->setRows(Users::ReadRows(m_session.userFile)); }, Prompter::Icon::Warning,
                   QStringLiteral("Пароли не прочитаны"));
}

// Works on the model's own rows, without a copy. After a failure the dialog stays open with the
// typed rows still in the grid, and the restart notice is left out. When no row lacks a password,
// the cause was another one and the current cell does not move.
void UsersTableScreen::save()
{
    const std::vector<Users::UserRow> &rows = m_model->rows();
    if (!m_prompter.carryOut([&](const Answers &) { return Users::SaveTable(m_session.userFile, rows); },
                             QStringLiteral("Пароли не записаны"))) {
        // The password to type is where the clerk's eye goes.
        if (const auto row = Users::RowWithoutPassword(rows))
            m_grid->setCurrentIndex(m_model->index(*row, UsersTableModel::ColPassword));
        return;
    }
    // The users in memory, and so the login, stay as they were until the next start.
    m_prompter.message(QStringLiteral("Изменения вступят после этого"), QStringLiteral("Перезапустите программу!!!"));
}
