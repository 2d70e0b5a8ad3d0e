#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1251, the code page of every text on disk. Table driven: the readers decode
// millions of short fields, and a converter object per field would cost more than the I/O.
namespace Cp1251 {

// The Unicode character of one byte. The unassigned byte 0x98 maps to U+0098 so that it
// survives a round trip.
char16_t toUnicode(unsigned char byte);

// The byte of one character; false when the code page has no such character.
bool fromUnicode(char16_t ch, unsigned char &byte);

QString decode(const char *data, qsizetype size);
inline QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

// Decodes into an existing string, reusing its buffer when it is not shared: the card
// buffers are read over and over.
void decodeInto(QString &target, const char *data, qsizetype size);

// Characters the code page lacks become '?'.
QByteArray encode(QStringView text);

// True when every character of the text has a byte in the code page.
bool canEncode(QStringView text);

} // namespace Cp1251
