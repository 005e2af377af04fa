#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QListWidget>

#include "crawl/ResultRecord.h"

// A result list: every line is kept as the GBK bytes a worker produced and only decoded for
// display, so that saving writes exactly what the pages sent; a line that lists a keyword also
// keeps its record. Its context menu copies lines or keywords, selects all and asks for export.
// Adding a line leaves the view where it is; a key that moves the current line brings it into view.
class ResultList : public QListWidget
{
    Q_OBJECT

public:
    explicit ResultList(QWidget *parent = nullptr);

    void AddLine(const std::string &bytes, std::optional<ResultRecord> record = std::nullopt);
    // The line becomes row `row`; the lines from there on move down by one.
    void InsertLine(int row, const std::string &bytes, std::optional<ResultRecord> record);
    // The line at `row` gives way to this one.
    void ReplaceLine(int row, const std::string &bytes, std::optional<ResultRecord> record);
    // Brings the last line into view once the lines that are arriving now are in: laying out a
    // long list for every single line would make the window stutter.
    void ScrollToLastLine();
    std::string Line(int row) const;
    std::vector<std::string> Lines() const;
    std::optional<ResultRecord> Record(int row) const;
    std::vector<ResultRecord> Records() const;

    // The selected lines as shown, one per line, in list order.
    void CopySelectedLines() const;
    // The keywords of the selected result lines as a double-click would take them.
    void CopySelectedKeywords() const;

Q_SIGNALS:
    // The user asked to export the records; the window decides whether and where.
    void ExportRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *AddMenuAction(const QString &name, const QString &text, const QKeySequence &keys);
    std::vector<int> SelectedRows() const;

    bool m_scrollPending = false;
};
