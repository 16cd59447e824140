#pragma once
// Helpers for tests about files and system errors that must hold in any locale and as any user.

#include <QFileDevice>
#include <QString>

namespace testsupport {

// The system's text for an errno value in the current locale, as the program reports it.
QString errnoText(int error);

// Makes a file or folder unwritable for its lifetime, then undoes it. Permission bits do not stop root,
// so as root (CI) the immutable attribute does the job. ok() says whether it worked; a test that cannot
// go on without it skips and says why.
class Unwritable {
public:
    explicit Unwritable(const QString &path);
    ~Unwritable();
    Unwritable(const Unwritable &) = delete;
    Unwritable &operator=(const Unwritable &) = delete;
    bool ok() const { return m_done; }

private:
    QString m_path;
    QFileDevice::Permissions m_old;
    bool m_done = false;
};

} // namespace testsupport
