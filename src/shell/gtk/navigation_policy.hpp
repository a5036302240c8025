#pragma once
// The window "main" shows only the shell's own pages: the page opens outside addresses in the
// system browser through the opener, never in the window itself.

#include <webkit2/webkit2.h>

namespace pallund::gtk {

// Refuses new windows, and any document of another origin in the view's main frame before it
// is shown; frames inside the page are left to the page. No document of another origin is ever
// trusted by the bridge either way.
void keep_to_local_origin(WebKitWebView* view);

}  // namespace pallund::gtk
