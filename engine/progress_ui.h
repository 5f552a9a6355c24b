// A front end that can show how far a long operation has come, with a
// Cancel button. Front ends that have windows implement it beside
// UserInterface; the others show nothing.
#pragma once

#include <QString>

namespace orv {

class ProgressUi {
public:
    virtual ~ProgressUi() = default;
    // Progress of `label` begins; it is shown only once it has taken a moment.
    virtual void beginProgress(const QString& label, const QString& title) = 0;
    // How much is done of how much (0 when not known); false once the user
    // has pressed Cancel.
    virtual bool updateProgress(qint64 done, qint64 total) = 0;
    virtual void endProgress() = 0;
};

} // namespace orv
