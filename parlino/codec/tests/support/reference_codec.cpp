/*
 * Codes and decodes the token stream one bit at a time, giving results the real codec can be
 * compared with. Compress finds matches through hashed rings of earlier positions and passes
 * tokens to TokenEncoder, which writes mode, tokens and end token to a BitSink; EncodeTokens does
 * the same with tokens the caller chose. Expand reads them back through BitStream. Both directions
 * bias their PlainModels alike and update them after each modelled symbol, so a change to the
 * bias, the update or the field order on one side must be made on the other too.
 */
#include "support/reference_codec.h"

#include <algorithm>
#include <cstring>

namespace parlino::codec::reference {

// Bit k goes to bit k % 8 of byte k / 8; 13 bits give 2 bytes, with the top three bits of the
// second left 0.
std::vector<std::uint8_t> BitSink::Bytes() const {
  std::vector<std::uint8_t> bytes((bits_.size() + 7) / 8, 0);
  for (std::size_t k = 0; k < bits_.size(); ++k) {
    if (bits_[k]) bytes[k / 8] = static_cast<std::uint8_t>(bytes[k / 8] | (1u << (k % 8)));
  }
  return bytes;
}

// The position moves on even past the end, so AtEnd() stays true. A negative srcLen becomes a huge
// size_t here, and the check against bytes_.size() then keeps the index valid.
unsigned BitStream::Bit() {
  const std::size_t at = next_ / 8;
  const unsigned bit =
      at < static_cast<std::size_t>(srcLen_) && at < bytes_.size() ? (bytes_[at] >> (next_ % 8)) & 1u : 0u;
  ++next_;
  return bit;
}

unsigned BitStream::Bits(int count) {
  unsigned value = 0;
  for (int i = 0; i < count; ++i) value |= Bit() << i;
  return value;
}

// Positions run from the highest frequency to the lowest, and symAt and posOf are inverse to each
// other. Update keeps both rules.
PlainModel::PlainModel() : total(257) {
  for (int i = 0; i < 257; ++i) {
    freq[i] = 1;
    symAt[i] = static_cast<std::uint16_t>(i);
    posOf[i] = static_cast<std::uint16_t>(i);
  }
}

// Raises the frequency at p and swaps the entry to the front of those it now exceeds. They all
// equal the old value, so one swap keeps the order: with 3, 2, 2, 2 and p = 3, j stops at 1 and
// the list becomes 3, 3, 2, 2.
void PlainModel::Update(int p) {
  const std::uint16_t s = symAt[p];
  const std::uint16_t f = ++freq[p];
  ++total;
  int j = p;
  while (j > 0 && freq[j - 1] < f) --j;
  if (j != p) {
    freq[p] = freq[j];
    freq[j] = f;
    symAt[p] = symAt[j];
    symAt[j] = s;
    posOf[symAt[p]] = static_cast<std::uint16_t>(p);
    posOf[s] = static_cast<std::uint16_t>(j);
  }
}

namespace {

// Halves the frequency-sorted list from the whole until one position is left; upper(k)
// says whether the position lies at k or beyond.
template <class ChooseUpper>
int Halve(const PlainModel& model, ChooseUpper upper) {
  int a = 0;
  std::uint32_t range = model.total;
  for (;;) {
    const std::uint32_t half = range / 2;
    std::uint32_t sum = 0;
    int k = a;
    // Takes at least one position, even when half is 0. Since frequencies never rise along the
    // list, the lower part also leaves something for the upper one. At the start 257 splits into
    // 128 and 129.
    do {
      sum += model.freq[k++];
    } while (sum < half);
    if (upper(k)) {
      range -= sum;
      a = k;
    } else {
      range = sum;
    }
    // The position at a fills the whole range, so no choice is left and no further bit is spent.
    if (model.freq[a] >= range) return a;
  }
}

}  // namespace

void PlainModel::Encode(int symbol, BitSink& out) {
  const int t = posOf[symbol];
  Halve(*this, [&](int k) {
    out.Bit(t >= k ? 1 : 0);
    return t >= k;
  });
  // Updated only after the bits are out, because the decoder must make the same splits before it
  // knows the symbol.
  Update(t);
}

int PlainModel::Decode(BitStream& in) {
  const int a = Halve(*this, [&](int) { return in.Bit() != 0; });
  // Read before Update, which may swap another symbol into position a.
  const int symbol = symAt[a];
  Update(a);
  return symbol;
}

// Three tables of 257 two-byte values and the total make 1544 bytes, the size Compress sets aside
// per model.
void PlainModel::AppendImage(std::vector<std::uint8_t>& image) const {
  const auto append = [&](std::uint16_t value) {
    std::uint8_t bytes[2];
    std::memcpy(bytes, &value, 2);
    image.insert(image.end(), bytes, bytes + 2);
  };
  for (std::uint16_t f : freq) append(f);
  for (std::uint16_t s : symAt) append(s);
  for (std::uint16_t p : posOf) append(p);
  append(total);
}

namespace {

// The models of a mode, biased as both directions start them.
void Bias(int mode, PlainModel& distance, PlainModel& length) {
  // Updates go by position, so entries move between calls: the list ends with symbols 2, 1, 0, 3
  // at frequencies 4, 3, 3, 3. Reordering these loops would change the stream.
  if (mode == 1) {
    for (int i = 0; i < 4; ++i) distance.Update(1);
    for (int i = 0; i < 3; ++i) distance.Update(2);
    for (int i = 0; i < 2; ++i) distance.Update(3);
  } else if (mode >= 2) {
    for (int i = 0; i < 64; ++i) distance.Update(0);
    for (int p = 0; p < 4; ++p) {
      for (int i = 0; i < 4; ++i) length.Update(p);
    }
  }
}

}  // namespace

TokenEncoder::TokenEncoder(int mode) : mode_(mode) {
  out_.Bits(static_cast<unsigned>(mode), 3);
  Bias(mode, distance_, length_);
}

void TokenEncoder::HighByte(int high) {
  if (mode_ <= 1) {
    // In mode 0 a zero must take the short form, since flag 1 with a zero byte is the end token.
    // In mode 1 it leaves the distance model untouched.
    if (high == 0) {
      out_.Bit(0);
      return;
    }
    out_.Bit(1);
  }
  if (mode_ == 0) {
    out_.Bits(static_cast<unsigned>(high), 8);
  } else {
    distance_.Encode(high, out_);
  }
}

void TokenEncoder::Write(const Token& token) {
  if (token.length == 0) {
    out_.Bit(0);
    if (mode_ == 3) {
      literal_.Encode(token.literal, out_);
    } else {
      out_.Bits(token.literal, 8);
    }
    return;
  }
  out_.Bit(1);
  HighByte(token.distance >> 8);
  const int code = token.length - 2;
  // Codes 0 to 6 stand for lengths 2 to 8, and 7 announces a longer form: length 9 is written as
  // 7, then code 7 in full. The mode 0 byte reaches only length 257.
  if (mode_ <= 1 && token.length <= 8) {
    out_.Bits(static_cast<unsigned>(code), 3);
  } else {
    if (mode_ <= 1) out_.Bits(7, 3);
    if (mode_ == 0) {
      out_.Bits(static_cast<unsigned>(code), 8);
    } else {
      length_.Encode(code, out_);
    }
  }
  out_.Bits(static_cast<unsigned>(token.distance & 0xFF), 8);
}

void TokenEncoder::End() {
  out_.Bit(1);
  if (mode_ == 0) {
    out_.Bit(1);
    out_.Bits(0, 8);
    return;
  }
  if (mode_ == 1) out_.Bit(1);
  // High bytes end at 255, so 256 is free to mark the end.
  distance_.Encode(256, out_);
}

std::vector<std::uint8_t> EncodeTokens(int mode, const std::vector<Token>& tokens) {
  TokenEncoder encoder(mode);
  for (const Token& token : tokens) encoder.Write(token);
  encoder.End();
  return encoder.Sink().Bytes();
}

Compressed Compress(int type, const std::vector<std::uint8_t>& source, std::int32_t destCap, std::int32_t workSize) {
  const int mode = type == 1 ? 0 : type == 2 ? 1 : 3;
  const int buckets = type == 1 ? 1511 : 337;
  const int models = mode == 0 ? 0 : mode == 1 ? 2 : 3;
  // Each slot counts two bytes: work size 20001 with type 3 gives (20001 - 4632) / 674 = 22, less
  // one is 21. The depth must be at least 1, as the ring index is taken modulo it.
  const int depth = (workSize - 1544 * models) / (2 * buckets) - 1;
  const int n = static_cast<int>(source.size());
  std::vector<int> src(source.begin(), source.end());
  src.push_back(0);  // the byte after the last one counts as 0

  std::vector<std::vector<int>> rings(buckets, std::vector<int>(depth, -1));
  std::vector<int> insertAt(buckets, 0);
  auto hash = [&](int q) { return (src[q] + 256 * src[q + 1]) % buckets; };

  TokenEncoder encoder(mode);
  int p = 0;
  while (p < n && encoder.Sink().CompletedBytes() < destCap) {
    const int h = hash(p);
    std::vector<int> candidates;
    // Candidates run from newest to oldest; a filled slot at insertAt means the ring has wrapped.
    // As only a longer match replaces the best, the nearest of equal length wins.
    for (int slot = insertAt[h] - 1; slot >= 0; --slot) candidates.push_back(rings[h][slot]);
    if (rings[h][insertAt[h]] >= 0) {
      for (int slot = depth - 1; slot >= insertAt[h]; --slot) candidates.push_back(rings[h][slot]);
    }
    int best = 0;
    int bestPos = 0;
    for (int c : candidates) {
      // A candidate that differs at offset best cannot be longer than the best match, so it is
      // skipped.
      if (src[c + best] != src[p + best]) continue;
      // The p - c bound keeps a match from overlapping the bytes being coded, so a run is copied
      // in growing pieces.
      const int limit = std::min({p - c, n - p, 257});
      int length = 0;
      while (length < limit && src[c + length] == src[p + length]) ++length;
      if (length > best) {
        best = length;
        bestPos = c;
      }
      if (best == 257) break;
    }
    Token token;
    // A 2-byte match is taken up to distance 256 and becomes a literal from 257 on.
    if (best < 2 || (best == 2 && p - bestPos > 256)) {
      token.literal = static_cast<std::uint8_t>(src[p]);
    } else {
      token.length = best;
      token.distance = p - bestPos;
    }
    encoder.Write(token);
    const int covered = token.length == 0 ? 1 : token.length;
    // Positions inside a match are entered too, and only after the search, so p is never its own
    // candidate.
    for (int q = p; q < p + covered; ++q) {
      const int hq = hash(q);
      rings[hq][insertAt[hq]] = q;
      insertAt[hq] = (insertAt[hq] + 1) % depth;
    }
    p += covered;
  }
  encoder.End();
  Compressed out{encoder.Sink().Bytes(), 0};
  out.result = std::min(static_cast<std::int32_t>(out.stream.size()), static_cast<std::int32_t>(n));
  return out;
}

Expanded Expand(const std::vector<std::uint8_t>& stream, std::int32_t srcLen, std::int32_t destCap,
                std::int32_t workSize) {
  BitStream in(stream, srcLen);
  const int mode = static_cast<int>(in.Bits(3));
  // The order of these checks decides which code wins: an unknown mode gives -2 even if the work
  // size or lengths are wrong too.
  if (mode > 3) return {-2, {}, {}};
  if (workSize < 5120) return {-4, {}, {}};
  if (srcLen < 0 || srcLen > 65000 || destCap < 0 || destCap > 65000) return {-3, {}, {}};
  PlainModel distance, length, literal;
  Bias(mode, distance, length);
  Expanded out{0, {}, {}};
  const auto finish = [&](std::int32_t result) {
    out.result = result;
    if (mode >= 1) {
      distance.AppendImage(out.modelImage);
      length.AppendImage(out.modelImage);
    }
    if (mode == 3) literal.AppendImage(out.modelImage);
    return out;
  };
  std::vector<std::uint8_t>& o = out.text;
  for (;;) {
    // The end is tested only between tokens; a token that has begun reads missing bits as 0.
    if (in.AtEnd()) return finish(-1);
    if (in.Bit() == 0) {
      // Returns before the literal is decoded, so the literal model stays as it was.
      if (static_cast<std::int32_t>(o.size()) == destCap) return finish(destCap);
      o.push_back(static_cast<std::uint8_t>(mode == 3 ? literal.Decode(in) : static_cast<int>(in.Bits(8))));
      continue;
    }
    int high = 0;
    if (mode == 0) {
      if (in.Bit() == 1) {
        high = static_cast<int>(in.Bits(8));
        if (high == 0) return finish(static_cast<std::int32_t>(o.size()));
      }
    } else if (mode == 1 && in.Bit() == 0) {
      high = 0;
    } else {
      high = distance.Decode(in);
      if (high == 256) return finish(static_cast<std::int32_t>(o.size()));
    }
    int lengthCode = 0;
    if (mode <= 1) {
      lengthCode = static_cast<int>(in.Bits(3));
      if (lengthCode == 7) lengthCode = mode == 0 ? static_cast<int>(in.Bits(8)) : length.Decode(in);
    } else {
      lengthCode = length.Decode(in);
    }
    const int matchLength = lengthCode + 2;
    const int matchDistance = 256 * high + static_cast<int>(in.Bits(8));
    // Distance 0 would copy bytes not yet written: damage, like a distance before the start.
    if (matchDistance > static_cast<int>(o.size()) || matchDistance == 0) return finish(-1);
    // Copies byte by byte because a match may read what it has just written: "ab" with length 7
    // and distance 2 becomes "ababababa".
    for (int i = 0; i < matchLength; ++i) {
      if (static_cast<std::int32_t>(o.size()) == destCap) return finish(destCap);
      o.push_back(o[o.size() - static_cast<std::size_t>(matchDistance)]);
    }
  }
}

}  // namespace parlino::codec::reference
