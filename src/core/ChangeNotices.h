#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <vector>

// What one change wrote into one file: the records written (overwritten or appended), or the
// whole file when it was replaced or cut.
struct ChangedFile
{
    QString path;
    std::vector<qint64> records;
    bool whole = false;

    bool touches(const QString &otherPath) const;
};

// The one notice of change: every committed change tells what it wrote, and the models and
// open screens that show those files listen and refresh themselves, so none shows stale data.
class ChangeNotices : public QObject
{
    Q_OBJECT
public:
    static ChangeNotices &instance();

    // Tells every listener; called by Change::commit, and by writes that need no change of
    // their own (a single record written in place). A listener's failure to read does not
    // undo the change that is already made: it goes out as refreshFailed.
    void publish(const std::vector<ChangedFile> &files);
    static void tell(const std::vector<ChangedFile> &files) { instance().publish(files); }

signals:
    void changed(const QList<ChangedFile> &files);
    // A listener could not read what changed (the file is gone, the disk failed): the change
    // itself is made; the program tells the user that a screen shows what was there before.
    void refreshFailed(const QString &message);
};

// Whether a notice concerns the file: the names are compared as the install folder matches
// them, without regard to letter case.
bool NoticeTouches(const QList<ChangedFile> &files, const QString &path);
