#include "admin/screens/UsersTableScreen.h"

#include "core/DayCount.h"
#include "core/FieldTable.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "core/Users.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// What the grid shows for a password: the same six stars whatever its length.
QString masked(const QString &password)
{
    return password.isEmpty() ? QString() : QStringLiteral("******");
}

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
        e->setMaxLength(6);
        return e;
    }

    void setEditorData(QWidget *, const QModelIndex &) const override {}

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString typed = static_cast<QLineEdit *>(editor)->text();
        if (typed.isEmpty())
            return;
        model->setData(index, typed, UsersTableScreen::PasswordRole);
        model->setData(index, masked(typed), Qt::DisplayRole);
    }
};

} // namespace

UsersTableScreen::UsersTableScreen(Session &session, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setObjectName(QStringLiteral("FormDostup"));
    setWindowTitle(QStringLiteral("Изменение паролей"));

    m_grid = new QTableWidget(RowCount, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("TabDost"));
    m_grid->setToolTip(QStringLiteral("Первый код и доступ не менять!!!"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Код"), QStringLiteral("Дата"), QStringLiteral("ФИО"),
                                       QStringLiteral("Пароль"), QStringLiteral("Доступ")});
    m_grid->setItemDelegateForColumn(ColPassword, new PasswordDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    for (int r = 0; r < RowCount; ++r)
        for (int c = 0; c < ColumnCount; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem);

    const QFontMetrics fm = m_grid->fontMetrics();
    QHeaderView *header = m_grid->horizontalHeader();
    m_grid->setColumnWidth(ColCode, fm.horizontalAdvance(QStringLiteral("Код")) + 24);
    m_grid->setColumnWidth(ColDate, fm.horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    m_grid->setColumnWidth(ColName, fm.horizontalAdvance(QStringLiteral("Ж")) * 16);
    m_grid->setColumnWidth(ColPassword, fm.horizontalAdvance(QStringLiteral("Пароль")) + 24);
    header->setSectionResizeMode(ColName, QHeaderView::Stretch);
    header->setSectionResizeMode(ColAccess, QHeaderView::ResizeToContents);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setMinimumHeight(header->sizeHint().height() + m_grid->verticalHeader()->defaultSectionSize() * RowCount
                             + 2 * m_grid->frameWidth());
    int width = m_grid->verticalHeader()->sizeHint().width() + 2 * m_grid->frameWidth();
    for (int c = 0; c < ColumnCount; ++c)
        width += c == ColAccess ? fm.horizontalAdvance(QStringLiteral("Доступ")) + 24 : m_grid->columnWidth(c);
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

void UsersTableScreen::readFile()
{
    m_prompter.run([&] {
        if (!m_session.userFile.isOpen())
            m_session.userFile.openOrCreate();
        m_session.userFile.scan([&](qint64 n, const char *rec) {
            if (n >= RowCount)
                return false;
            const auto r = RecordCodec::decoded<TDostupRec>(rec);
            const int row = int(n);
            m_grid->item(row, ColCode)->setText(r.Kod);
            m_grid->item(row, ColDate)->setText(DateTexts::dateText(DayCount::toDate(r.DataDost)));
            m_grid->item(row, ColName)->setText(r.Fio);
            m_grid->item(row, ColPassword)->setData(PasswordRole, r.Parol);
            m_grid->item(row, ColPassword)->setText(masked(r.Parol));
            m_grid->item(row, ColAccess)->setText(r.Dostup);
            return true;
        });
    }, Prompter::Icon::Warning, QStringLiteral("Пароли не прочитаны"));
}

void UsersTableScreen::save()
{
    std::vector<Users::UserRow> rows;
    for (int r = 0; r < RowCount; ++r) {
        const auto text = [&](int c) { return m_grid->item(r, c)->text(); };
        rows.push_back({text(ColCode), text(ColDate), text(ColName),
                        m_grid->item(r, ColPassword)->data(PasswordRole).toString(), text(ColAccess)});
    }
    // A user without a password would log in with an empty field, and a table without an
    // administrator would lock everyone out of the service menu for good.
    bool administrator = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Users::UserRow &row = rows[i];
        if (row.code.trimmed().isEmpty())
            continue;
        if (row.password.trimmed().isEmpty()) {
            m_prompter.message(QStringLiteral("Пароли не записаны"),
                               QStringLiteral("У пользователя %1 (строка %2) нет пароля: впишите его")
                                   .arg(row.code.trimmed()).arg(i + 1),
                               Prompter::Icon::Warning);
            m_grid->setCurrentCell(int(i), ColPassword);
            return;
        }
        administrator = administrator || row.access.trimmed().left(1) == QLatin1String("Z");
    }
    if (!administrator) {
        m_prompter.message(QStringLiteral("Пароли не записаны"),
                           QStringLiteral("Нет ни одного пользователя с доступом «Z»: без него в «Сервис» не войти никому"),
                           Prompter::Icon::Warning);
        return;
    }
    if (!m_prompter.run([&] { Users::saveUsers(m_session.userFile, Users::recordsFromRows(rows)); }, Prompter::Icon::Warning,
                        QStringLiteral("Пароли не записаны")))
        return;
    // The users in memory, and so the login, stay as they were until the next start.
    m_prompter.message(QStringLiteral("Изменения вступят после этого"), QStringLiteral("Перезапустите программу!!!"));
}
