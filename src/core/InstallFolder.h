#pragma once

#include <QString>

// The hotel's install folder, where every data file lives. Paths are written as the hotel's
// staff know them ("Baza\Anketi.dat", "report\") and matched without regard to letter case:
// an existing "baza/familiy.txt" serves for "Baza\Familiy.txt"; a file that does not exist
// yet gets the spelling asked for.
class InstallFolder
{
public:
    InstallFolder() = default;
    explicit InstallFolder(QString root);

    const QString &root() const { return m_root; }
    bool isNull() const { return m_root.isEmpty(); }

    // The real path of a relative name, with "\" or "/" between its parts.
    QString path(const QString &relative) const;

    // The folder named by --home, else $KVARTAN_HOME, else ~/Kvartan.
    static QString chooseRoot(const QString &homeOption);

private:
    QString m_root;
};
