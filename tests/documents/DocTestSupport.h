/*
 * Helps the document tests see what a report would start and what its RTF would show. StartLog
 * hands the filler a starter that only notes the call, and shownText turns RTF bytes into plain
 * text. It collects the fonts' code pages first and then walks the bytes once, with a stack of
 * states that follows the braces.
 */
#pragma once

#include "documents/ReportData.h"

#include <QByteArray>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <cctype>
#include <vector>

// Records the filler starts instead of starting anything.
struct StartLog
{
    // line holds the arguments joined by single blanks, so an argument with a blank inside cannot
    // be told from two.
    struct Start
    {
        QString program;
        QString line;
        QString folder;
    };
    QList<Start> starts;
    // The function returned keeps a pointer to this log, so the log must outlive it and stay where
    // it is. It answers true, so the caller goes on as after a successful start.
    ProcessStarter starter()
    {
        return [this](const QString &program, const QStringList &args, const QString &folder) {
            starts.append({program, args.join(QLatin1Char(' ')), folder});
            return true;
        };
    }
    QStringList lines() const
    {
        QStringList out;
        for (const Start &s : starts)
            out << s.line;
        return out;
    }
};

// The text a reader of RTF shows: \'xx in the code page of the current font's \fcharset, else
// of \ansicpgN, else Windows-1252 (as RTF says for \ansi); \uN as its character with its \ucN
// stand-ins skipped; the font, colour and style tables and other destinations left out; \par,
// \line and \row as line ends, \cell and \tab as tabs.
inline QString shownText(const QByteArray &rtf)
{
    static const QMap<int, QByteArray> charsetPage{{0, "windows-1252"}, {204, "windows-1251"}, {238, "windows-1250"},
                                                    {161, "windows-1253"}, {162, "windows-1254"}, {186, "windows-1257"}};
    QMap<int, QByteArray> fontPage;
    // Latin-1 gives one character per byte, whatever the real code page, so the pattern can search
    // the whole file.
    const QString ascii = QString::fromLatin1(rtf);
    // Ties a font number to its charset within one font entry, as ; and braces may not lie
    // between. \f0\fnil\fcharset204 gives font 0 the page windows-1251. A charset not in the map
    // leaves the font to the document's page.
    const QRegularExpression fontCharset(QStringLiteral("\\\\f(\\d+)[^;{}]*?\\\\fcharset(\\d+)"));
    for (auto it = fontCharset.globalMatch(ascii); it.hasNext();) {
        const auto m = it.next();
        const int charset = m.captured(2).toInt();
        if (charsetPage.contains(charset))
            fontPage[m.captured(1).toInt()] = charsetPage[charset];
    }
    QByteArray documentPage = "windows-1252";
    int defaultFont = 0;
    // What a group inherits from the one around it and loses again at its closing brace. hidden
    // therefore covers nested groups too.
    struct State
    {
        int font = 0;
        int uc = 1;
        bool hidden = false;
    };
    std::vector<State> states{State{}};
    QString out;
    int skip = 0;
    const auto pageOf = [&](int font) { return fontPage.value(font, documentPage); };
    // Decodes one byte at a time, which is enough because the pages in the map have one byte per
    // character. If Qt does not know the page, the byte is taken as Latin-1.
    const auto byteText = [&](char byte) {
        QStringDecoder decoder(pageOf(states.back().font).constData());
        return decoder.isValid() ? QString(decoder(QByteArray(1, byte))) : QString(QLatin1Char(byte));
    };
    const auto text = [&](const QString &t) {
        if (skip > 0) {
            --skip;
            return;
        }
        if (!states.back().hidden)
            out += t;
    };
    static const char *const destinations[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "listtable",
                                               "listoverridetable", "rsidtbl", "generator", "header", "footer",
                                               "headerl", "headerr", "headerf", "footerl", "footerr", "footerf"};
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n;) {
        const char c = rtf[i];
        if (c == '{') {
            states.push_back(states.back());
            skip = 0;
            ++i;
        } else if (c == '}') {
            // The bottom state is never removed, so states.back() stays valid even with a surplus
            // closing brace.
            if (states.size() > 1)
                states.pop_back();
            skip = 0;
            ++i;
        } else if (c == '\\' && i + 1 < n) {
            const char d = rtf[i + 1];
            if (std::isalpha(static_cast<unsigned char>(d))) {
                qsizetype j = i + 1;
                while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j])))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < n && rtf[k] == '-')
                    ++k;
                while (k < n && std::isdigit(static_cast<unsigned char>(rtf[k])))
                    ++k;
                const bool hasParam = k > j;
                const int param = hasParam ? rtf.mid(j, k - j).toInt() : 0;
                // One blank after a control word belongs to the word; a second one is text.
                if (k < n && rtf[k] == ' ')
                    ++k;
                // Set before the word is handled, since \bin moves i on by the length of its raw
                // data.
                i = k;
                for (const char *dest : destinations)
                    if (word == dest)
                        states.back().hidden = true;
                if (word == "ansicpg")
                    documentPage = "windows-" + QByteArray::number(param);
                else if (word == "deff")
                    defaultFont = param;
                else if (word == "f" && hasParam)
                    states.back().font = param;
                else if (word == "plain")
                    states.back().font = defaultFont;
                else if (word == "uc")
                    states.back().uc = param;
                else if (word == "u" && hasParam) {
                    // The number is a signed 16-bit value, so characters from 32768 up are written
                    // as negative: -257 + 65536 = 65279.
                    text(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
                    skip = states.back().uc;
                } else if (word == "par" || word == "line" || word == "row")
                    text(QStringLiteral("\n"));
                else if (word == "cell" || word == "tab")
                    text(QStringLiteral("\t"));
                else if (word == "bin" && hasParam)
                    i += param;
            } else if (d == '\'' && i + 3 < n) {
                // Two hex digits make one byte in the current font's page: \'cf is П in
                // windows-1251.
                text(byteText(char(rtf.mid(i + 2, 2).toInt(nullptr, 16))));
                i += 4;
            } else if (d == '*') {
                // \* marks a destination a reader may not know, so the rest of the group is left
                // out whatever its name.
                states.back().hidden = true;
                i += 2;
            } else if (d == '~') {
                text(QStringLiteral("\u00a0"));
                i += 2;
            } else {
                if (d == '\\' || d == '{' || d == '}')
                    text(QString(QLatin1Char(d)));
                i += 2;
            }
        } else {
            // Line breaks in the file itself are not text in RTF; only \par, \line and \row end a
            // line.
            if (c != '\r' && c != '\n')
                text(byteText(c));
            ++i;
        }
    }
    return out;
}
