/*
 * Shows the state of the hotel while the program starts and turns the buttons and the Enter key
 * into signals; the typed passwords are only held here, for the receiver of the signals to read
 * and check. The constructor leaves the password field and both ways in disabled, showRoomFigures
 * and showSummary replace the placeholders with numbers, and readyForLogin opens the input.
 * askForNewPassword can follow: it adds two fields, and the same signals then stand for the second
 * step of the login.
 */
#include "admin/screens/StartWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

StartWindow::StartWindow(QWidget *parent)
    // A window of the main window's, so it stands above it; not on top of everything, or
    // the messages it raises would open behind it.
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("StartWindow"));
    setWindowTitle(QStringLiteral("Секундочку, сейчас разберемся ..."));

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Квартан — управление гостиницей"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *group = new QGroupBox(QStringLiteral("Состояние на указанное время"), this);
    group->setObjectName(QStringLiteral("Sostoyanie"));
    auto *grid = new QGridLayout(group);
    // An empty summary is used for its labels alone. The cells are created from them and stored in
    // m_values under the same text, so later figures find their cell by label and not by position.
    const StartupSummary empty;
    int row = 0;
    for (const auto &f : empty.figures()) {
        auto *label = new QLabel(f.label, group);
        auto *value = new QLabel(QStringLiteral("…"), group);
        value->setObjectName(f.label);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        // Four figures go under one another, then a new pair of columns begins: with row = 5 the
        // label lands in grid row 1, column 2, and the value beside it in column 3.
        grid->addWidget(label, row % 4, (row / 4) * 2);
        grid->addWidget(value, row % 4, (row / 4) * 2 + 1);
        m_values[f.label] = value;
        ++row;
    }
    grid->setColumnMinimumWidth(2, 140);
    layout->addWidget(group);

    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("DataWremya"));
    m_clock->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_clock);

    auto *pwRow = new QHBoxLayout;
    m_prompt = new QLabel(QStringLiteral("Подождите, файлы открываются…"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Parol"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setEnabled(false);
    m_prompt->setBuddy(m_password);
    pwRow->addWidget(m_prompt);
    pwRow->addWidget(m_password, 1);
    layout->addLayout(pwRow);

    auto *buttons = new QHBoxLayout;
    m_portie = new QPushButton(QStringLiteral("Портье"), this);
    m_portie->setObjectName(QStringLiteral("Portie"));
    m_portie->setToolTip(QStringLiteral("Войти и открыть шахматку мест"));
    m_kartoteka = new QPushButton(QStringLiteral("Картотека"), this);
    m_kartoteka->setObjectName(QStringLiteral("Kartoteka"));
    m_kartoteka->setToolTip(QStringLiteral("Войти и работать с анкетами гостей"));
    m_help = new QPushButton(QStringLiteral("Помощь"), this);
    m_help->setObjectName(QStringLiteral("Pomosh"));
    m_help->setToolTip(QStringLiteral("Открыть справку по программе"));
    for (QPushButton *b : {m_portie, m_kartoteka})
        b->setEnabled(false);
    buttons->addWidget(m_portie);
    buttons->addWidget(m_kartoteka);
    buttons->addStretch();
    buttons->addWidget(m_help);
    layout->addLayout(buttons);

    connect(m_portie, &QPushButton::clicked, this, &StartWindow::portieChosen);
    connect(m_kartoteka, &QPushButton::clicked, this, &StartWindow::kartotekaChosen);
    connect(m_help, &QPushButton::clicked, this, &StartWindow::helpRequested);
    // Enter in the password field is the way most clerks go in: to the card index.
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        // The signal is emitted directly and not through the button, so the button's state has to
        // be checked here.
        if (m_kartoteka->isEnabled())
            emit kartotekaChosen();
    });

    // Enter on a focused button presses it, as the space bar does.
    for (QPushButton *b : {m_portie, m_kartoteka, m_help})
        b->installEventFilter(this);

    connect(&m_timer, &QTimer::timeout, this, &StartWindow::tick);
    m_timer.start(1000);
    // The timer first fires after a second; this call fills the clock until then.
    tick();
}

// Sees the events of the three buttons before they do. Both the main Enter key and the one on the
// keypad count, and click() takes the same path as the mouse. Returning true ends the handling of
// that key press; other events go on to the button.
bool StartWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *b = qobject_cast<QPushButton *>(watched);
        if (b && b->isEnabled() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            b->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A spontaneous event comes from the window system, that is, from the user. A close() called in
// code gives an event that is not spontaneous, so closing the window after a login does not end
// the program.
void StartWindow::closeEvent(QCloseEvent *event)
{
    // The close box before anyone logged in ends the program, as a wrong password does;
    // the program closes this window itself after the login.
    if (event->spontaneous())
        QCoreApplication::exit(0);
    QWidget::closeEvent(event);
}

// Can be called again when the new password was refused: the fields are created on the first call
// and later only emptied and focused. Once m_newPassword is set, asksNewPassword() stays true, and
// each further press of a way in counts as the second step.
void StartWindow::askForNewPassword(const QString &userName)
{
    if (!m_newPassword) {
        auto *form = new QGridLayout;
        m_newPassword = new QLineEdit(this);
        m_newPassword->setObjectName(QStringLiteral("NewParol"));
        m_repeatedPassword = new QLineEdit(this);
        m_repeatedPassword->setObjectName(QStringLiteral("NewParol2"));
        for (QLineEdit *e : {m_newPassword, m_repeatedPassword}) {
            e->setEchoMode(QLineEdit::Password);
            e->setMaxLength(6);
        }
        auto *newLabel = new QLabel(QStringLiteral("Новый пароль:"), this);
        auto *againLabel = new QLabel(QStringLiteral("Ещё раз:"), this);
        form->addWidget(newLabel, 0, 0);
        form->addWidget(m_newPassword, 0, 1);
        form->addWidget(againLabel, 1, 0);
        form->addWidget(m_repeatedPassword, 1, 1);
        // The button row is the last item, so count() - 1 puts the form just above it: with five
        // items the form gets index 4, between the password row and the buttons.
        static_cast<QVBoxLayout *>(layout())->insertLayout(layout()->count() - 1, form);
        // Shown at once, not at the next turn of the event loop: the focus goes to the new
        // password, and a hidden field would not take it.
        for (QWidget *w : std::initializer_list<QWidget *>{newLabel, m_newPassword, againLabel, m_repeatedPassword})
            w->show();
        connect(m_newPassword, &QLineEdit::returnPressed, m_repeatedPassword, qOverload<>(&QWidget::setFocus));
        connect(m_repeatedPassword, &QLineEdit::returnPressed, this, [this] {
            if (m_kartoteka->isEnabled())
                emit kartotekaChosen();
        });
    }
    // Disabled but not emptied: the login reads the old password once more to find out whose
    // password is to be changed.
    m_password->setEnabled(false);
    m_prompt->setText(QStringLiteral("%1, Вы вошли с паролем установки, он известен многим. "
                                     "Задайте свой пароль (до 6 знаков):").arg(userName.trimmed()));
    m_prompt->setWordWrap(true);
    m_newPassword->clear();
    m_repeatedPassword->clear();
    m_newPassword->setFocus();
}

void StartWindow::tick()
{
    m_clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy   HH:mm:ss")));
}

// The two keys have to match labels of StartupSummary::figures() exactly. For an unknown key
// operator[] would insert a null pointer, and setText would be called through it.
void StartWindow::showRoomFigures(int rooms, int places)
{
    m_values[QStringLiteral("Номеров")]->setText(QString::number(rooms));
    m_values[QStringLiteral("Мест")]->setText(QString::number(places));
}

void StartWindow::showSummary(const StartupSummary &summary)
{
    for (const auto &f : summary.figures())
        m_values[f.label]->setText(QString::number(f.value));
}

// gridAvailable governs the grid button alone; the card index is opened in either case. The focus
// is set last, because a disabled field cannot take it.
void StartWindow::readyForLogin(bool gridAvailable)
{
    setWindowTitle(QStringLiteral("Выберите режим входа в программу"));
    m_prompt->setText(QStringLiteral("Пароль:"));
    m_password->setEnabled(true);
    m_kartoteka->setEnabled(true);
    m_portie->setEnabled(gridAvailable);
    m_password->setFocus();
}
