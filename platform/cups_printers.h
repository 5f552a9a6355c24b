// What CUPS knows of its printers beyond Qt's printing support: a printer's
// device URI, and the user's own printer defaults (lpoptions).
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace orv {

// The printer's "device-uri" as the CUPS server gives it; empty when CUPS or
// the printer cannot be reached.
QString cupsDeviceUri(const QString& printer);

using CupsOptions = QList<QPair<QString, QString>>;

// Makes the printer the user's default and sets its options in the user's
// own lpoptions file (~/.cups/lpoptions, the file lpoptions and CUPS's
// cupsSetDests write for a user), keeping its other printers' entries and the
// options not given. The system-wide file is never touched, even as root.
// False, with the reason, when the file cannot be written.
bool saveCupsUserDefaults(const QString& printer, const CupsOptions& options, QString* failure = nullptr);

} // namespace orv
