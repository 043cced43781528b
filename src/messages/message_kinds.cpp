/*
 * Finds a kind's row by walking kMessageKinds; a kind without one gives null, or an empty text.
 */
#include "messages/message.h"

namespace keldo {

const KindFacts* FactsOf(MessageKind kind) {
  for (const KindFacts& facts : kMessageKinds) {
    if (facts.kind == kind) return &facts;
  }
  return nullptr;
}

const char* KindText(MessageKind kind) {
  const KindFacts* facts = FactsOf(kind);
  return facts == nullptr ? "" : facts->tag.data();
}

}  // namespace keldo
