/*
 * Puts together the message texts of the exception types. FileError formats its text and hands it
 * to KvError, which keeps it as a QString and as UTF-8 bytes; the ConversionError factories return
 * the exception and leave the throwing to the caller.
 */
#include "core/Errors.h"

#include <cstring>

// m_utf8 is made from m_message, not from the moved-from parameter, so m_message must stay
// declared first. what() points into these bytes and is valid only while the exception lives.
KvError::KvError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

static QString systemReason(int errnoValue)
{
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

FileError::FileError(const QString &path, const QString &operation, int errnoValue)
    : KvError(QStringLiteral("Ошибка ввода-вывода (%1) в файле %2: %3 (код %4)")
                  .arg(operation, path, systemReason(errnoValue))
                  .arg(errnoValue)),
      m_path(path), m_errno(errnoValue)
{
}

// No errno is known here, so errorCode() stays 0.
FileError::FileError(const QString &path, const QString &operation, const QString &reason)
    : KvError(QStringLiteral("Ошибка ввода-вывода (%1) в файле %2: %3").arg(operation, path, reason)),
      m_path(path)
{
}

ConversionError ConversionError::notInteger(const QString &text)
{
    return ConversionError(QStringLiteral("«%1» — это не целое число").arg(text));
}

ConversionError ConversionError::notMoney(const QString &text)
{
    return ConversionError(QStringLiteral("«%1» — это не денежная сумма").arg(text));
}

ConversionError ConversionError::notPercent(const QString &text)
{
    return ConversionError(QStringLiteral("«%1» — это не процент").arg(text));
}

ConversionError ConversionError::notDate(const QString &text)
{
    return ConversionError(QStringLiteral("«%1» — это не дата").arg(text));
}

ConversionError ConversionError::notTime(const QString &text)
{
    return ConversionError(QStringLiteral("«%1» — это не время").arg(text));
}
