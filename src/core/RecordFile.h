#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// One file of fixed-size records without header, kept open for reading and writing.
// Record n (from 0) lies at n * size; a damaged tail shorter than a record is not counted.
// Every operation is checked and throws FileError naming the file.
class RecordFile
{
public:
    RecordFile(QString path, int recordSize);
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    const QString &path() const { return m_path; }
    int recordSize() const { return m_recordSize; }
    bool isOpen() const { return m_fd >= 0; }
    // False only when nothing is under the name. A name that is there but cannot be reached
    // (a symbolic link to nothing, a loop, a folder without the right to look in) throws
    // FileError: it is not a missing file to be made anew with the defaults.
    bool exists() const;
    static bool pathExists(const QString &path);

    // Opens the file, creating it empty when it is missing.
    void openOrCreate();
    // Opens an existing file for reading only (the tools that look without changing).
    void openReadOnly();
    // Opens the file emptied (created when missing).
    void createEmpty();
    void close();
    // Closes and opens again: what was written is then on disk for every reader.
    void reopen();

    qint64 count() const { return m_size / m_recordSize; }
    // The byte size of the file; a multiple of the record size unless the file is damaged.
    qint64 byteSize() const { return m_size; }

    // Records are addressed by number only: the file keeps no position between operations.
    // Reads record n into buf (recordSize bytes).
    void read(qint64 n, char *buf);
    QByteArray read(qint64 n);
    // Writes record n (n == count appends).
    void write(qint64 n, const char *buf);
    void append(const char *buf) { write(count(), buf); }
    // Cuts the file to n records.
    void truncate(qint64 n = 0);
    // Makes what was written durable.
    void sync();

    // Reads the records from `from` to the end in large blocks, calling visit(index, bytes)
    // for each; visit returns false to stop.
    void scan(const std::function<bool(qint64, const char *)> &visit, qint64 from = 0);

    // Replaces the whole content: the records are written to a new file beside this one,
    // synced, and renamed over it, so that the file on disk is at every moment either the old
    // or the new one. The file is open again afterwards.
    void replaceAll(const std::function<void(RecordFile &)> &fill);

    // Moves a finished file `source` over `target` in one rename (copying first when the two
    // lie on different file systems). Both must be closed.
    static void replaceFile(const QString &source, const QString &target);
    // Appends raw bytes at the end of a byte file (record size 1).
    static void writeBlock(RecordFile &file, const QByteArray &bytes);

    // Appends many records through one buffer: a rebuild writes hundreds of thousands of
    // records, and one system call each would cost more than the copying. Whatever is still
    // in the buffer is written by flush() (a destructor cannot report a failed write).
    class Appender
    {
    public:
        explicit Appender(RecordFile &file);
        void append(const char *record);
        void flush();

    private:
        RecordFile &m_file;
        QByteArray m_buffer;
    };

private:
    void openWith(int flags, bool readOnly = false);
    void writeBytes(qint64 offset, const char *buf, qint64 size);

    QString m_path;
    int m_recordSize;
    int m_fd = -1;
    qint64 m_size = 0;
};
