#pragma once

#include <QString>
#include <exception>

// Every failure that reaches a user carries a message in Russian that can be shown as it is.
class KvError : public std::exception
{
public:
    explicit KvError(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A file operation failed: the message names the file and the system's reason.
class FileError : public KvError
{
public:
    FileError(const QString &path, const QString &operation, int errnoValue);
    FileError(const QString &path, const QString &operation, const QString &reason);
    const QString &path() const { return m_path; }
    int errorCode() const { return m_errno; }

private:
    QString m_path;
    int m_errno = 0;
};

// A text could not be read as a number, a date or a time.
class ConversionError : public KvError
{
public:
    using KvError::KvError;
    static ConversionError notInteger(const QString &text);
    static ConversionError notMoney(const QString &text);
    static ConversionError notPercent(const QString &text);
    static ConversionError notDate(const QString &text);
    static ConversionError notTime(const QString &text);
};
