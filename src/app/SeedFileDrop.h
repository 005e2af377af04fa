#pragma once

#include <functional>

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

// The local files a drag carries; none when it carries anything else.
QStringList DroppedFiles(const QMimeData *data);

// Takes seed files dropped on a window: a drag of local files is accepted while `ready` says so,
// and dropped, its paths go to `open`. A child that would take the drop as text (the keyword
// box, the seed list's editor) hands files on too; other drops are left to the child.
class SeedFileDrop : public QObject
{
public:
    SeedFileDrop(QWidget *window, std::function<bool()> ready,
                 std::function<void(const QStringList &)> open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> m_ready;
    std::function<void(const QStringList &)> m_open;
};
