/*
 * Builds this process's own UNO component context from the installed office's bootstrap files and
 * gives each caller the same one.
 */
#include "wordhost/writer/uno_runtime.h"

#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

namespace wordhost::writer {

css::uno::Reference<css::uno::XComponentContext> local_uno_context() {
  static const css::uno::Reference<css::uno::XComponentContext> context = [] {
    // Set first, because the bootstrap on the next line depends on it.
    rtl::Bootstrap::set(rtl::OUString("URE_BOOTSTRAP"),
                        rtl::OUString("vnd.sun.star.pathname:" PARLINO_LO_PROGRAM "/fundamentalrc"));
    return cppu::defaultBootstrap_InitialComponentContext(rtl::OUString("file://" PARLINO_LO_PROGRAM "/unorc"));
  }();
  return context;
}

}  // namespace wordhost::writer
