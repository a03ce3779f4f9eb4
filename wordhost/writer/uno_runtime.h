// Our own process's UNO runtime: the types and the connection services of the installed URE,
// started once on first use.
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>

namespace wordhost::writer {

css::uno::Reference<css::uno::XComponentContext> local_uno_context();

}  // namespace wordhost::writer
