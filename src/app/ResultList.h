#pragma once

#include <string>
#include <vector>

#include <QListWidget>

// A result list: every line is kept as the GBK bytes a worker produced and only decoded for
// display, so that saving writes exactly what the pages sent.
class ResultList : public QListWidget
{
    Q_OBJECT

public:
    explicit ResultList(QWidget *parent = nullptr);

    void AddLine(const std::string &bytes);
    // Brings the last line into view once the lines that are arriving now are in: laying out a
    // long list for every single line would make the window stutter.
    void ScrollToLastLine();
    std::string Line(int row) const;
    std::vector<std::string> Lines() const;

private:
    bool m_scrollPending = false;
};
