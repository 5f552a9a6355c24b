// The encoding of a fetched page read without an encoding word: the
// charset its meta tag names, else the one of the Content-Type header.
#pragma once

#include "platform/code_page.h"

#include <QByteArray>
#include <QString>

namespace orv {

codepage::Encoding pageEncoding(const QByteArray& body, const QString& contentType);

} // namespace orv
