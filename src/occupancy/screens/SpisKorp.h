#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

// The building chooser: "Любой" or one of the buildings of the room fund.
class SpisKorp : public QDialog
{
    Q_OBJECT

public:
    SpisKorp(const QStringList &buildings, QWidget *parent = nullptr);
    QString choice() const;

private:
    QComboBox *m_list;
};
