/*
 * Checks the bytes of a host call block and what a recording host receives when a block is
 * dispatched. A block test begins a call with its result type, adds operands in host order and
 * reads them back. The result operand lies at offset 2 and the arguments follow from offset 16, 14
 * bytes each. Pointers in a block refer to registered far segments, which must be gone once the
 * call has ended. The last two tests cover array shapes and scripted answers written back through
 * the block.
 */
#include "parlino/host/host_call_block.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "parlino/host/array_shape.h"
#include "testing/recording_host.h"

namespace parlino {
namespace {

using platform::FarPointer;
using testing::RecordingHost;

TEST(HostCallBlock, ABlockWithoutArgumentsIsDispatchedWithCountZeroAndAPointerToOffset16) {
  RecordingHost host;
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  DispatchHostCall(block, 33249, 0, true);
  ASSERT_EQ(host.calls().size(), 1u);
  const auto& call = host.calls()[0];
  EXPECT_EQ(call.operand_count, 0);
  EXPECT_EQ(call.operands_pointer & 0xFFFF, 16u);
  EXPECT_EQ(call.result_pointer & 0xFFFF, 2u);
  // A far pointer holds the segment in its high 16 bits and the offset in its low 16, so equal
  // high halves put result and operands in one segment.
  EXPECT_EQ(call.operands_pointer >> 16, call.result_pointer >> 16);
  // Dispatch ends the call itself: no segment stays registered after it.
  EXPECT_EQ(platform::registered_far_segments(), 0u);
}

TEST(HostCallBlock, AStringResultHoldsTypeBufferAndSizeAndNothingElse) {
  HostCallBlock block;
  // Junk in every byte first, so that the comparison of the whole block below also proves that
  // BeginHostCall clears what it does not set.
  block.bytes.fill(0xAB);
  std::array<char, 19> text{};
  BeginHostCall(block, platform::kHostString, text.data(), 19);
  HostOperand result = block.result();
  EXPECT_EQ(result.flags, 4);
  EXPECT_EQ(result.buffer_size, 19);
  EXPECT_EQ(result.field_id, 0);
  EXPECT_EQ(platform::resolve_far_write(result.pointer(), 19).data(), reinterpret_cast<std::uint8_t*>(text.data()));
  // The pointer covers exactly the 19 bytes given; asking for 20 resolves to nothing.
  EXPECT_TRUE(platform::resolve_far_write(result.pointer(), 20).empty());
  std::array<std::uint8_t, kHostCallBlockSize> expected{};
  // The pointer's value is not fixed, so it is copied from the block itself; the resolve checks
  // above have already tested it.
  std::memcpy(expected.data() + 2, block.bytes.data() + 2, 4);  // the far pointer
  // The result operand starts at 2, so its buffer size (operand byte 8) falls on 10 and its flags
  // (operand byte 10) on 12.
  expected[10] = 19;
  expected[12] = 4;
  EXPECT_EQ(block.bytes, expected);
}

TEST(HostCallBlock, ShortFieldBytes) {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostNoResult);
  AddShortField(block, 28, 203, kDirectionRead);
  // The value starts at byte 0, the flags at 10 and the field id at 12, low byte first. 0x21 is
  // type 1, a short, plus 0x20 for the read direction.
  const std::uint8_t expected[14] = {28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x21, 0, 203, 0};
  EXPECT_EQ(std::memcmp(block.bytes.data() + 16, expected, 14), 0);
  EXPECT_EQ(block.count(), 1);
  HostOperand operand = block.operand(0);
  EXPECT_EQ(operand.short_value(), 28);
  EXPECT_EQ(operand.flags, 0x21);
  EXPECT_EQ(operand.field_id, 203);
}

TEST(HostCallBlock, EveryBuilderSetsItsTypeKindAndValue) {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostNoResult);
  char path[260] = "C:\\DICT\\werbung.doc";
  platform::MovableHandle handle;
  std::int16_t* shape = NewArrayShape(handle, {3});
  std::array<FarPointer, 3> table{};
  double numbers[3] = {};
  AddShortArg(block, -2);
  AddLongArg(block, -70000);
  AddDoubleArg(block, 2.5);
  AddStringArg(block, "Parlino");
  AddLongField(block, 123456, 7, kDirectionRead);
  AddDoubleField(block, -1.25, 8, kDirectionRead | kDirectionWrite);
  AddStringField(block, path, 1, kDirectionRead, 260);
  AddStringArrayArg(block, shape, table.data(), 40);
  AddDoubleArrayArg(block, shape, numbers);
  ASSERT_EQ(block.count(), 9);
  // The low four bits of the flags are the type: 1 short, 2 long, 3 double, 4 string. 0x10 marks
  // an array, 0x20 a field that is read and 0x40 one that is written, so 0x63 is a double field
  // used both ways.
  struct Expected {
    std::uint16_t flags, field_id, buffer_size;
  } expected[] = {{1, 0, 0},    {2, 0, 0},      {3, 0, 0},     {4, 0, 0},   {0x22, 7, 0},
                  {0x63, 8, 0}, {0x24, 1, 260}, {0x14, 0, 40}, {0x13, 0, 0}};
  for (int i = 0; i < 9; ++i) {
    HostOperand operand = block.operand(static_cast<std::size_t>(i));
    EXPECT_EQ(operand.flags, expected[i].flags) << i;
    EXPECT_EQ(operand.field_id, expected[i].field_id) << i;
    EXPECT_EQ(operand.buffer_size, expected[i].buffer_size) << i;
  }
  EXPECT_EQ(block.operand(0).short_value(), -2);
  EXPECT_EQ(block.operand(1).long_value(), -70000);
  EXPECT_EQ(block.operand(2).double_value(), 2.5);
  EXPECT_EQ(block.operand(4).long_value(), 123456);
  EXPECT_EQ(block.operand(5).double_value(), -1.25);
  auto name = platform::resolve_far_rest(block.operand(3).pointer());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.data()), name.size()), std::string("Parlino", 8));
  // The pointer reaches the text and its NUL, here 19 + 1 = 20 bytes, although the operand's
  // buffer size says 260.
  EXPECT_EQ(platform::resolve_far_rest(block.operand(6).pointer()).size(), std::strlen(path) + 1);
  // An array operand carries two pointers: the first to the shape, 4 bytes for one dimension, the
  // second to the data, here 3 far pointers of 4 bytes and, for operand 8, 3 doubles of 8.
  EXPECT_EQ(platform::resolve_far_read(block.operand(7).pointer(), 4).size(), 4u);
  EXPECT_TRUE(platform::resolve_far_read(block.operand(7).pointer(), 5).empty());
  EXPECT_EQ(platform::resolve_far_read(block.operand(7).second_pointer(), 12).size(), 12u);
  EXPECT_EQ(platform::resolve_far_write(block.operand(8).second_pointer(), 24).size(), 24u);
  // This block is never dispatched, so its segments have to be released by hand before the count
  // can be 0.
  block.end_call();
  EXPECT_EQ(platform::registered_far_segments(), 0u);
  ReleaseArrayShape(handle);
}

TEST(HostCallBlock, OperandsBeyond34AreDropped) {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostNoResult);
  for (int i = 0; i < 40; ++i) AddShortArg(block, static_cast<std::int16_t>(i + 1));
  EXPECT_EQ(block.count(), 34);
  EXPECT_EQ(block.operand(33).short_value(), 34);
  // 16 bytes before the operands plus 34 * 14 gives 492, which leaves no room for a 35th.
  EXPECT_EQ(block.bytes.size(), 492u);
}

TEST(ArrayShape, OneDimensionOf100HoldsTheWords1And100) {
  platform::MovableHandle handle;
  std::int16_t* shape = NewArrayShape(handle, {100});
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(platform::movable_size(handle), 4u);
  EXPECT_EQ(shape[0], 1);
  EXPECT_EQ(shape[1], 100);
  EXPECT_EQ(ArrayShapeElements(shape), 100u);
  ReleaseArrayShape(handle);
  EXPECT_EQ(platform::movable_size(handle), 0u);
  // An empty list of dimensions and a failed allocation both give a null shape, so a caller has to
  // test the pointer before using it.
  EXPECT_EQ(NewArrayShape(handle, {}), nullptr);
  EXPECT_EQ(handle, platform::kNoMemory);
  platform::fail_next_movable_allocations(1);
  EXPECT_EQ(NewArrayShape(handle, {100}), nullptr);
}

TEST(RecordingHost, AnswersFromItsScriptIntoResultAndArray) {
  RecordingHost host;
  host.script(32913, {0, 2, std::nullopt, {"Heim", std::string(45, 'x')}});
  std::array<std::uint8_t, 4100> results{};
  platform::FarSegment area(results.data(), results.size(), platform::FarAccess::read_write);
  std::array<FarPointer, 100> table{};
  // Slot i starts at 41 * i and its first byte is the caller's mark, so the pointers go to offsets
  // 1, 42, 83 and so on.
  for (std::size_t i = 0; i < 100; ++i) table[i] = area.at(41 * i + 1);
  platform::MovableHandle handle;
  std::int16_t* shape = NewArrayShape(handle, {100});
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  AddStringArrayArg(block, shape, table.data(), 40);
  AddStringArg(block, "Haus");
  AddStringArg(block, "Deutsch");
  EXPECT_EQ(DispatchHostCall(block, 32913, 0, true), 0);
  EXPECT_EQ(block.result().short_value(), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(results.data() + 1)), "Heim");
  // The 45 characters are cut to the element size of 40 and fill bytes 42 to 81 without a NUL,
  // hence the explicit length here.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(results.data() + 42), 40), std::string(40, 'x'));
  EXPECT_EQ(results[82], 0);  // the next slot's mark byte is untouched
  const auto& call = host.calls().at(0);
  EXPECT_EQ(call.operands.size(), 3 * 14u);
  // Strings are recorded by operand position; the array is operand 0, so the two words follow at 1
  // and 2.
  EXPECT_EQ(call.strings[1], "Haus");
  EXPECT_EQ(call.strings[2], "Deutsch");
  ReleaseArrayShape(handle);
}

}  // namespace
}  // namespace parlino
