// Intrusive doubly linked rings with a sentinel, as the instance keeps them: the open-file
// ring, the node LRU ring and the hash buckets. A link knows its owner, so walking a ring
// needs no pointer arithmetic; a sentinel has no owner. An unlinked link points nowhere.
#pragma once

namespace molbawin {

struct RingLink {
  RingLink* next = nullptr;
  RingLink* prev = nullptr;
  void* owner = nullptr;

  bool linked() const { return next != nullptr; }
};

// Makes the sentinel an empty ring.
inline void ring_init(RingLink& sentinel) {
  sentinel.next = &sentinel;
  sentinel.prev = &sentinel;
}

inline bool ring_empty(const RingLink& sentinel) { return sentinel.next == &sentinel; }

// Takes the link out of whatever ring holds it; harmless when it is in none.
inline void ring_unlink(RingLink& link) {
  if (!link.linked()) return;
  link.prev->next = link.next;
  link.next->prev = link.prev;
  link.next = nullptr;
  link.prev = nullptr;
}

// Inserts the link right after `where` (after the sentinel = the front of the ring).
inline void ring_insert_after(RingLink& where, RingLink& link) {
  ring_unlink(link);
  link.prev = &where;
  link.next = where.next;
  where.next->prev = &link;
  where.next = &link;
}

// Inserts the link right before `where` (before the sentinel = the back of the ring). The
// link leaves its place first, so it may already be where's predecessor.
inline void ring_insert_before(RingLink& where, RingLink& link) {
  ring_unlink(link);
  ring_insert_after(*where.prev, link);
}

template <class T>
T* ring_owner(const RingLink* link) {
  return static_cast<T*>(link->owner);
}

}  // namespace molbawin
