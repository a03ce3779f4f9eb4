/* molbawin.h compiles as C, and its constants are integer constant expressions there. */
#include "molbawin.h"

enum { kSharedPermanent = MOLBA_SHARED | MOLBA_PERMANENT };
static const int16_t kCodes[] = {MOLBA_OK, MOLBA_ERR_KEY_EXISTS, MOLBA_ERR_NEGATIVE_LENGTH, MOLBA_ERR_MIRROR};

int molbawin_header_as_c_shared_mode(void) { return kSharedPermanent; }
int molbawin_header_as_c_code_count(void) { return (int)(sizeof kCodes / sizeof kCodes[0]); }
