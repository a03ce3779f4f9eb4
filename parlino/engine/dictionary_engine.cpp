/*
 * Ties the keyword list and block cache to the session: both are reset as its buffers or data set
 * change, so no row or cached block outlives its source.
 */
#include "parlino/engine/dictionary_engine.h"

namespace parlino::engine {

bool DictionaryEngine::AcquireEngine() {
  if (session_.IsAcquired()) return true;
  if (!session_.Acquire()) return false;
  list_.Reset();
  cache_.Forget();
  return true;
}

void DictionaryEngine::ReleaseEngine() {
  cache_.Forget();
  session_.Release();
  list_.Reset();
}

std::int16_t DictionaryEngine::OpenDictionarySet(Direction direction) {
  const std::int16_t result = session_.Open(direction);
  if (result == kOpenOk) {
    cache_.Forget();
    list_.Clear();
  }
  return result;
}

std::int16_t DictionaryEngine::CloseDictionarySet() {
  // Read first, because Close clears the flag; a failed close keeps the rows.
  const bool wasOpen = session_.IsOpen();
  cache_.Forget();
  const std::int16_t result = session_.Close();
  if (wasOpen && result == 0) list_.Reset();
  return result;
}

}  // namespace parlino::engine
