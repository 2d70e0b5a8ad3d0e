#pragma once

#include "documents/ReportData.h"

#include <QString>
#include <map>
#include <memory>

// The spreadsheet program's part in the hotel's work: the ";"-separated exports of the lists
// and the two official forms filled cell by cell. A form is an Office Open XML workbook
// (.xlsx); its cells are written by editing the sheet inside the zip, each cell keeping its
// style, and the desktop's spreadsheet program shows it. The program never reads anything
// back: the clerk checks, prints and saves there. Failures throw KvError naming the file.
class Spreadsheet
{
public:
    explicit Spreadsheet(ProcessStarter starter = startDetachedProcess);
    ~Spreadsheet();
    Spreadsheet(const Spreadsheet &) = delete;
    Spreadsheet &operator=(const Spreadsheet &) = delete;

    // A Windows-1251 text file whose lines are rows and whose ";"-separated fields are
    // cells, handed to the spreadsheet program at once.
    void openTextFile(const QString &path);

    // Deletes the working copy, copies the blank workbook to it and opens the copy.
    void openCopyOf(const QString &blankPath, const QString &copyPath);
    // Opens a workbook (the copy of a blank) for cell writes.
    void openWorkbook(const QString &path);

    // Later cell writes go to this sheet (from 1), or to the sheet the workbook shows first.
    void selectSheet(int number);
    void selectActiveSheet();
    int sheetCount() const;

    // A text into a cell given by row and column (from 1), by row and column letters, or by
    // its name ("CK27").
    void setCell(int row, int column, const QString &value);
    void setCell(int row, const QString &columnLetters, const QString &value);
    void setCell(const QString &cellName, const QString &value);

    // Writes the changed sheets into the workbook.
    void save();
    // Saves, and hands the workbook to the desktop's spreadsheet program.
    void makeVisible();

    // "CK" is 89; 0 when the text is not a column name.
    static int columnNumber(const QString &letters);
    static QString columnLetters(int column);

    // How a file reaches the spreadsheet program, LibreOffice Calc; with KVARTAN_NO_DESKTOP=1
    // it is named on standard error instead. Where the file is missing or is no workbook (a
    // damaged blank), or Calc is missing or does not start, throws KvError naming the file
    // and what to do: a start of the desktop's "open" proves nothing opened.
    void showFile(const QString &path, bool textImport);
    // Why the file cannot be shown with the office program `office` (its path, empty when
    // none is found): no LibreOffice, or LibreOffice without Calc. Empty when it can.
    static QString missingProgramText(const QString &path, const QString &office);

private:
    struct Book;
    ProcessStarter m_starter;
    std::unique_ptr<Book> m_book;
};
