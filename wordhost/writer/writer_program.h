// `wordhost --writer [FILE...]`: the host serving the user's Writer (or one of its own on a
// private profile). Opens the files in Writer, or a new document when Writer shows none, and
// runs until Writer quits or goes away.
#pragma once

#include <QStringList>

#include "wordhost/host_session.h"

namespace wordhost::writer {

// The exit status: 0 when Writer quit, 1 when it could not be reached or went away.
int run_writer_host(SessionOptions options, const QStringList& files);

}  // namespace wordhost::writer
