// Every host command with a good call, and each operand of that call made wrong in turn
// (count, type, direction, field id, far pointer, dialog options, return operand): each is
// refused with its documented host error, and nothing outside the registered buffers moves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <array>
#include <functional>

#include "parlino/host/array_shape.h"
#include "support/host_fixture.h"
#include "wordhost/document_window.h"
#include "wordhost/host_error.h"
#include "wordhost/workspace.h"

namespace wordhost {
namespace {

using parlino::HostCallBlock;

// Buffers a call hands over, kept for the call.
struct CallBuffers {
  std::array<char, 260> string{};
  // Room for 100 slots of 41 bytes: one mark byte, then 40 bytes for an answer.
  std::array<std::uint8_t, 4100> results{};
  std::array<platform::FarPointer, 100> table{};
  // Declared after results because it takes their address, and so destroyed before them: the
  // segment never outlives its bytes.
  platform::FarSegment area{results.data(), results.size(), platform::FarAccess::read_write};
  platform::MovableHandle shape_handle = platform::kNoMemory;
  std::int16_t* shape = nullptr;
  CallBuffers() {
    // Each pointer skips its slot's mark byte. Slot 0 starts at offset 1 and slot 99 at 4060,
    // whose 40 bytes end at 4099, the last byte of the area.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = area.at(41 * i + 1);
    // One dimension of 100 elements, matching the pointer table. The destructor gives the handle
    // back.
    shape = parlino::NewArrayShape(shape_handle, {100});
  }
  ~CallBuffers() { parlino::ReleaseArrayShape(shape_handle); }
};

// One good call as data. The name only labels failures, while build starts the block and adds the
// operands, keeping the strings it points to in the buffers.
struct CommandCase {
  const char* name;
  std::uint16_t command;
  // It is 2 in the cases whose operands are named by field id and 0 in those that pass them by
  // position.
  std::uint16_t options;
  // Whether the call is dispatched with a return operand. This is independent of the type given to
  // BeginHostCall: "insert text" begins with kHostShort and still has false here.
  bool result;
  std::function<void(HostCallBlock&, CallBuffers&)> build;
};

// The pairs are written id first, while AddShortField takes the value first.
void fields(HostCallBlock& block, std::initializer_list<std::pair<std::uint16_t, std::int16_t>> values) {
  for (auto [id, value] : values) parlino::AddShortField(block, value, id, parlino::kDirectionRead);
}

// Builds the three operands that 32913 and 32912 share: result array, word and language. A speller
// call adds two more behind them, so this has to come first.
void proofing_args(HostCallBlock& block, CallBuffers& buffers, const char* word) {
  parlino::BeginHostCall(block, platform::kHostShort);
  parlino::AddStringArrayArg(block, buffers.shape, buffers.table.data(), 40);
  parlino::AddStringArg(block, word);
  parlino::AddStringArg(block, "English (US)");
}

void short_result(HostCallBlock& block) { parlino::BeginHostCall(block, platform::kHostShort); }

// The first operand is how far to move and must not be 0; the refusal test below expects kBadValue
// for that.
void moves(HostCallBlock& block, CallBuffers&) {
  short_result(block);
  parlino::AddShortArg(block, 1);
  parlino::AddShortArg(block, 0);
}

// The cases run in this order against one host, so each finds what the earlier ones left behind.
// "select word", for instance, comes shortly before "selected text".
std::vector<CommandCase> command_cases(const std::string& document_path) {
  return {
      {"wdGetHwnd", 33249, 0, true, [](auto& b, auto&) { short_result(b); }},
      {"CAPIRegister", 33142, 0, false,
       [](auto& b, auto&) {
         short_result(b);
         // 101 is the add-in's number at the host. The refusal test shows the other outcomes: 7 is
         // an unknown add-in, and a name the add-in does not export is refused as well.
         parlino::AddShortArg(b, 101);
         parlino::AddStringArg(b, "ParlinoTest");
       }},
      {"own menu text", 33088, 0, true,
       [](auto& b, auto& buffers) {
         // Menu 2, item 3 is expected to give "Endnotes", which needs 9 bytes with its terminator
         // and fits into these 19.
         parlino::BeginHostCall(b, platform::kHostString, buffers.string.data(), 19);
         parlino::AddShortArg(b, 2);
         parlino::AddShortArg(b, 3);
       }},
      {"menu item", 433, 2, false,
       [](auto& b, auto& buffers) {
         short_result(b);
         // The two %c write zero bytes, so one buffer holds three strings: "Tools" at 0,
         // "ParlinoTest" at 6 and "Table &item" at 18. Changing a text shifts the offsets used
         // below.
         std::snprintf(buffers.string.data(), 60, "Tools%cParlinoTest%cTable &item", 0, 0);
         fields(b, {{3, 101}});
         parlino::AddStringField(b, buffers.string.data(), 7, parlino::kDirectionRead, 0);
         parlino::AddStringField(b, buffers.string.data() + 6, 1, parlino::kDirectionRead, 0);
         parlino::AddStringField(b, buffers.string.data() + 18, 8, parlino::kDirectionRead, 0);
         fields(b, {{43, 2}, {684, 0}, {328, 1}, {152, 1}});
       }},
      {"CAPIAddToolbar", 586, 2, false,
       [](auto& b, auto& buffers) {
         short_result(b);
         std::snprintf(buffers.string.data(), 10, "Table");
         parlino::AddStringField(b, buffers.string.data(), 1, parlino::kDirectionRead, 0);
         fields(b, {{3, 0}});
       }},
      {"CAPIAddButton", 33141, 0, false,
       [](auto& b, auto&) {
         short_result(b);
         parlino::AddStringArg(b, "Parlino");
         parlino::AddShortArg(b, 2);
         parlino::AddShortArg(b, 1);
         parlino::AddStringArg(b, "ParlinoTest");
         parlino::AddStringArg(b, "Q");
         parlino::AddShortArg(b, 0);
       }},
      {"wdPasteButtonImage", 33169, 0, false,
       [](auto& b, auto&) {
         parlino::BeginHostCall(b, platform::kHostNoResult);
         parlino::AddStringArg(b, "Parlino");
         parlino::AddShortArg(b, 1);
         parlino::AddShortArg(b, 0);
       }},
      {"open document", 80, 2, false,
       [document_path](auto& b, auto& buffers) {
         // The lambda holds its own copy of the path. It runs after command_cases has returned,
         // when the string that was passed by reference may be gone.
         parlino::BeginHostCall(b, platform::kHostNoResult);
         // The path goes through "%s", so a percent sign in it is plain text. At most 259
         // characters and the terminator are written.
         std::snprintf(buffers.string.data(), buffers.string.size(), "%s", document_path.c_str());
         parlino::AddStringField(b, buffers.string.data(), 1, parlino::kDirectionRead, 260);
       }},
      {"document takes text", 32830, 0, true, [](auto& b, auto&) { short_result(b); }},
      {"insert text", 32786, 0, false,
       [](auto& b, auto&) {
         short_result(b);
         parlino::AddStringArg(b, "Haus ");
       }},
      {"paste", 110, 0, false, [](auto& b, auto&) { parlino::BeginHostCall(b, platform::kHostNoResult); }},
      {"move option", 32950, 0, true,
       [](auto& b, auto&) {
         short_result(b);
         parlino::AddShortArg(b, 12);
       }},
      {"word left", 0xC002, 0, true, moves},
      {"word right", 0xC003, 0, true, moves},
      {"line up", 0xC008, 0, true, moves},
      {"line down", 0xC009, 0, true, moves},
      {"select word", 33046, 0, false, [](auto& b, auto&) { parlino::BeginHostCall(b, platform::kHostNoResult); }},
      {"selected text", 32789, 0, true,
       [](auto& b, auto& buffers) { parlino::BeginHostCall(b, platform::kHostString, buffers.string.data(), 40); }},
      {"insertion point", 33135, 0, true, [](auto& b, auto&) { short_result(b); }},
      {"list step 1", 301, 0, false, [](auto& b, auto&) { parlino::BeginHostCall(b, platform::kHostNoResult); }},
      {"list step 2", 164, 2, false,
       [document_path](auto& b, auto& buffers) {
         parlino::BeginHostCall(b, platform::kHostNoResult);
         std::snprintf(buffers.string.data(), buffers.string.size(), "%s", document_path.c_str());
         parlino::AddStringField(b, buffers.string.data(), 1, parlino::kDirectionRead, 260);
         fields(b, {{329, 0}});
       }},
      {"list step 3", 237, 0, false, [](auto& b, auto&) { parlino::BeginHostCall(b, platform::kHostNoResult); }},
      {"list step 4", 127, 2, false,
       [](auto& b, auto&) {
         parlino::BeginHostCall(b, platform::kHostNoResult);
         fields(b, {{203, 28}});
       }},
      {"list step 5", 199, 2, false,
       [](auto& b, auto&) {
         parlino::BeginHostCall(b, platform::kHostNoResult);
         fields(b, {{584, 1}});
       }},
      {"font", 32892, 0, false,
       [](auto& b, auto&) {
         parlino::BeginHostCall(b, platform::kHostNoResult);
         parlino::AddStringArg(b, "Zudid Iduvidez");
       }},
      {"thesaurus", 32913, 0, true, [](auto& b, auto& buffers) { proofing_args(b, buffers, "house"); }},
      {"speller", 32912, 0, true,
       [](auto& b, auto& buffers) {
         // The word is "listen" because the test wants at least one answer, and mode 2 looks for
         // anagrams such as "silent".
         proofing_args(b, buffers, "listen");
         parlino::AddStringArg(b, "");
         parlino::AddShortArg(b, 2);
       }},
  };
}

// One fault to put into a good call. Faults inside the block are made by change; the options and
// the return operand are not part of the block, so they have members of their own and leave change
// empty.
struct Mutation {
  std::string name;
  std::function<void(HostCallBlock&)> change;
  std::int16_t expected;
  // XOR turns the good value into the wrong one both ways: with 2, options 0 become 2 and options
  // 2 become 0.
  std::uint16_t options_xor = 0;
  bool drop_result = false;
};

// Operands are 14 bytes each. The mutations below write the far pointer at offset 0, the element
// table pointer at 4, the element size at 8, type and flags at 10 and the field id at 12. The
// index is not checked and must be below the block's count.
std::uint8_t* operand_bytes(HostCallBlock& block, std::size_t index) {
  return block.bytes.data() + parlino::kFirstOperandOffset + 14 * index;
}

// Every single-fault variant of a good call.
std::vector<Mutation> mutations_of(const CommandCase& good, HostCallBlock& built) {
  std::vector<Mutation> out;
  out.push_back({"one operand more", [](HostCallBlock& b) { parlino::AddShortArg(b, 0); }, kWrongOperandCount});
  // A count of 0 less one would wrap to 65535 and be a different fault. Only the count word at the
  // start of the block is lowered; the last operand's bytes stay where they are.
  if (built.count() > 0) {
    out.push_back(
        {"one operand fewer",
         [](HostCallBlock& b) { platform::store_le16(b.bytes.data(), static_cast<std::uint16_t>(b.count() - 1)); },
         kWrongOperandCount});
  }
  out.push_back({"dialog options", {}, kWrongDialogOptions, 2});
  // Only a call that has a return operand can lose it.
  if (good.result) out.push_back({"no return operand", {}, kNoResultOperand, 0, true});
  for (std::size_t i = 0; i < built.count(); ++i) {
    // Copied out of the probe block, because the lambdas run later on other blocks.
    platform::HostOperand operand = built.operand(i);
    std::string at = " of operand " + std::to_string(i);
    // Yields a type from 1 to 4 that differs from the present one: 1 becomes 2, 3 becomes 4 and 4
    // goes round to 1.
    std::uint16_t other_type = static_cast<std::uint16_t>((operand.type() % 4) + 1);
    out.push_back({"type" + at,
                   [i, other_type](HostCallBlock& b) {
                     std::uint8_t* bytes = operand_bytes(b, i);
                     // Only the low four bits hold the type. The mask keeps the flags above them,
                     // so the type is the single thing wrong.
                     platform::store_le16(
                         bytes + 10, static_cast<std::uint16_t>((platform::load_le16(bytes + 10) & ~0xF) | other_type));
                   },
                   kWrongOperandType});
    // Sets the direction bit in the low byte of the flags and leaves the type bits alone.
    out.push_back({"host writes" + at, [i](HostCallBlock& b) { operand_bytes(b, i)[10] |= 0x40; }, kWrongDirection});
    out.push_back({"field id" + at,
                   [i, operand](HostCallBlock& b) {
                     // An operand passed by position has id 0 and gets 5. A named one gets 999, an
                     // id that no case in the table uses.
                     platform::store_le16(operand_bytes(b, i) + 12, operand.field_id == 0 ? 5 : 999);
                   },
                   kWrongFieldId});
    if (operand.type() == platform::kHostString) {
      // Only the low half, the offset, is overwritten. The upper half still names the same
      // segment, so the refusal has to come from the bounds check.
      out.push_back({"far pointer past its buffer" + at,
                     [i](HostCallBlock& b) { platform::store_le16(operand_bytes(b, i), 0xFFFF); }, kBadFarPointer});
      // Here the whole pointer is replaced, with FFFE in the upper half and offset 0, so it is the
      // segment that cannot be found.
      out.push_back({"unregistered far pointer" + at,
                     [i](HostCallBlock& b) { platform::store_le32(operand_bytes(b, i), 0xFFFE0000u); },
                     kBadFarPointer});
    }
    if (operand.flags & platform::kArrayFlag) {
      out.push_back({"element table pointer" + at,
                     [i](HostCallBlock& b) { platform::store_le32(operand_bytes(b, i) + 4, 0xFFFE0000u); },
                     kBadFarPointer});
      // An element size of 0 counts as a buffer too small rather than as a bad pointer.
      out.push_back({"element size 0" + at, [i](HostCallBlock& b) { platform::store_le16(operand_bytes(b, i) + 8, 0); },
                     kBufferTooSmall});
      // Even slot 0 cannot hold this: it starts at offset 1, and 1 + 4100 is one more than the
      // 4100 bytes of the area.
      out.push_back({"element size past the slot" + at,
                     [i](HostCallBlock& b) { platform::store_le16(operand_bytes(b, i) + 8, 4100); }, kBadFarPointer});
    }
  }
  return out;
}

class HostCommandTable : public ::testing::Test {
 protected:
  HostCommandTable() : host_(true) {
    // The file has to be there before the test runs, since "open document" and "list step 2" pass
    // its path.
    host_.directory().write("letter.txt", "Dear Sir,\nthe house is big.\n");
    DocumentWindow* document = host_.window().workspace().add_document();
    document->setPlainText(QStringLiteral("Ein Haus am See."));
  }
  testing::HostFixture host_;
};

TEST_F(HostCommandTable, EveryCommandAnswersAGoodCallAndRefusesEachWrongOperand) {
  QImage face(16, 15, QImage::Format_RGB32);
  face.fill(Qt::blue);
  for (const CommandCase& good : command_cases(host_.directory().file("letter.txt"))) {
    SCOPED_TRACE(good.name);
    // The probe is never dispatched. It is built only so that mutations_of can see how many
    // operands the call has and of which types.
    HostCallBlock probe;
    CallBuffers probe_buffers;
    good.build(probe, probe_buffers);
    for (const Mutation& mutation : mutations_of(good, probe)) {
      SCOPED_TRACE(mutation.name);
      CallBuffers buffers;
      // Buffers and block are new for each mutation, so a call carries exactly one fault.
      HostCallBlock block;
      good.build(block, buffers);
      // Empty for faults in the options or the return operand, and calling an empty std::function
      // would throw.
      if (mutation.change) mutation.change(block);
      std::uint16_t options = static_cast<std::uint16_t>(good.options ^ mutation.options_xor);
      EXPECT_EQ(parlino::DispatchHostCall(block, good.command, options, good.result && !mutation.drop_result),
                mutation.expected);
    }
    // Set again before each good call, so that the button image and paste commands find a picture
    // whatever earlier cases did to the clipboard.
    QApplication::clipboard()->setImage(face);
    CallBuffers buffers;
    HostCallBlock block;
    // The good call follows the refused ones, so it also shows that the refusals left the host
    // able to carry out the command.
    good.build(block, buffers);
    EXPECT_EQ(parlino::DispatchHostCall(block, good.command, good.options, good.result), kHostOk);
    if (good.command == 33088) {
      EXPECT_STREQ(buffers.string.data(), "Endnotes");
    } else if (good.command == 32913 || good.command == 32912) {
      // The short result is the number of answers found.
      EXPECT_GT(block.result().short_value(), 0);
    } else if (good.command == 32830) {
      // Yes is -1 here; without a document the same command answers 0, as the last test checks.
      EXPECT_EQ(block.result().short_value(), -1);
    }
  }
  // All blocks and buffers went out of scope with the loops, so a segment still registered here
  // would be a leak.
  EXPECT_EQ(platform::registered_far_segments(), 0u);
}

TEST_F(HostCommandTable, RefusalsOfValuesBuffersAndLanguages) {
  CallBuffers buffers;
  HostCallBlock block;
  // The build functions take no arguments: they capture the one block and the one set of buffers
  // that all cases share, and each begins the call anew.
  struct Case {
    const char* name;
    std::uint16_t command;
    std::function<void()> build;
    std::int16_t expected;
  } cases[] = {
      {"unknown command", 4711, [&] { short_result(block); }, kUnknownCommand},
      {"menu text buffer too small", 33088,
       [&] {
         // Five bytes cannot hold "Endnotes" and its terminator. The operands are those of the
         // good call, so only the size is wrong.
         parlino::BeginHostCall(block, platform::kHostString, buffers.string.data(), 5);
         parlino::AddShortArg(block, 2);
         parlino::AddShortArg(block, 3);
       },
       kBufferTooSmall},
      {"no such menu item", 33088,
       [&] {
         parlino::BeginHostCall(block, platform::kHostString, buffers.string.data(), 19);
         parlino::AddShortArg(block, 2);
         parlino::AddShortArg(block, 30);
       },
       kBadValue},
      {"move by 0", 0xC003,
       [&] {
         short_result(block);
         parlino::AddShortArg(block, 0);
         parlino::AddShortArg(block, 0);
       },
       kBadValue},
      {"move option 13", 32950,
       [&] {
         short_result(block);
         parlino::AddShortArg(block, 13);
       },
       kBadValue},
      {"unknown language", 32913,
       [&] {
         // Written out because proofing_args fixes the language to "English (US)".
         parlino::BeginHostCall(block, platform::kHostShort);
         parlino::AddStringArrayArg(block, buffers.shape, buffers.table.data(), 40);
         parlino::AddStringArg(block, "Haus");
         parlino::AddStringArg(block, "Klingonisch");
       },
       kUnknownLanguage},
      {"speller mode 3", 32912,
       [&] {
         proofing_args(block, buffers, "Haus");
         parlino::AddStringArg(block, "");
         parlino::AddShortArg(block, 3);
       },
       kBadValue},
      {"two-dimensional result array", 32913,
       [&] {
         proofing_args(block, buffers, "house");
         // The first word of the shape is its number of dimensions. The change stays in the shared
         // buffers, so cases that pass the array have to stand before this one.
         buffers.shape[0] = 2;
       },
       kBadValue},
      {"register for an unknown add-in", 33142,
       [&] {
         short_result(block);
         parlino::AddShortArg(block, 7);
         parlino::AddStringArg(block, "ParlinoTest");
       },
       kUnknownAddin},
      {"register a missing export", 33142,
       [&] {
         short_result(block);
         parlino::AddShortArg(block, 101);
         parlino::AddStringArg(block, "NoSuchCommand");
       },
       kNoSuchExport},
      {"button on a missing toolbar", 33141,
       [&] {
         short_result(block);
         for (const char* text : {"Nowhere"}) parlino::AddStringArg(block, text);
         parlino::AddShortArg(block, 1);
         parlino::AddShortArg(block, 1);
         parlino::AddStringArg(block, "ParlinoTest");
         parlino::AddStringArg(block, "N");
         parlino::AddShortArg(block, 0);
       },
       kUnknownToolbar},
      {"face for a missing button", 33169,
       [&] {
         parlino::BeginHostCall(block, platform::kHostNoResult);
         parlino::AddStringArg(block, "Parlino");
         parlino::AddShortArg(block, 9);
         parlino::AddShortArg(block, 0);
       },
       kNoSuchButton},
      {"open a missing document", 80,
       [&] {
         parlino::BeginHostCall(block, platform::kHostNoResult);
         std::snprintf(buffers.string.data(), buffers.string.size(), "/no/such/file.txt");
         parlino::AddStringField(block, buffers.string.data(), 1, parlino::kDirectionRead, 260);
       },
       kFileNotReadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.build();
    // These four commands are dispatched without a return operand, as in command_cases. A new case
    // for another such command has to be added here, or the flag no longer matches the call.
    bool result = c.command != 33141 && c.command != 33142 && c.command != 33169 && c.command != 80;
    std::uint16_t options = c.command == 80 ? 2 : 0;
    EXPECT_EQ(parlino::DispatchHostCall(block, c.command, options, result), c.expected);
  }
}

TEST_F(HostCommandTable, ABlockClaimingMoreThan34OperandsIsRefused) {
  HostCallBlock block;
  short_result(block);
  // Only the count word says 35; no operand was added. The host has to refuse by the count before
  // it reads any operand.
  platform::store_le16(block.bytes.data(), 35);
  EXPECT_EQ(parlino::DispatchHostCall(block, 33249, 0, true), kWrongOperandCount);
}

TEST_F(HostCommandTable, WithoutADocumentTheDocumentCommandsSayNoDocument) {
  host_.window().workspace().closeAllSubWindows();
  QApplication::processEvents();
  HostCallBlock block;
  short_result(block);
  // This command asks whether there is a document, so having none is a normal answer of 0 and not
  // an error, unlike the two commands below.
  ASSERT_EQ(parlino::DispatchHostCall(block, 32830, 0, true), kHostOk);
  EXPECT_EQ(block.result().short_value(), 0);
  short_result(block);
  parlino::AddStringArg(block, "Haus");
  EXPECT_EQ(parlino::DispatchHostCall(block, 32786, 0, false), kNoDocument);
  short_result(block);
  EXPECT_EQ(parlino::DispatchHostCall(block, 33135, 0, true), kNoDocument);
}

}  // namespace
}  // namespace wordhost
