#include "messages.h"

#include <algorithm>
#include <iterator>

namespace molbawin {

namespace {

struct Message {
  int number;
  const char* text;
};

// Sorted by number. Texts are kept exactly, spaces included: clients compare them.
constexpr Message kMessages[] = {
    {2, " key value already exists "},
    {3, " could not delete since pntr's don't match "},
    {4, " could not find key to delete "},
    {10, " INTREE parameters require too much space "},
    {11, " bad INTREE parameters "},
    {12, " could not open file: not there or locked "},
    {13, " unknown file type "},
    {14, " file corrupt at open "},
    {15, " file has been compacted "},
    {16, " could not create index file "},
    {17, " could not create data file "},
    {18, " tried to create existing index file "},
    {19, " tried to create existing data file "},
    {20, " key length too large for node size "},
    {21, " record length too small "},
    {22, " file number out of range "},
    {23, " illegal index member info "},
    {24, " could not close file "},
    {26, " file number not active "},
    {28, " zero drn in ADDKEY "},
    {29, " zero drn in data file routine "},
    {30, " drn exceeds logical end of file "},
    {32, " attempt to delete record twice in a row"},
    {33, " attempt to use NULL ptr in read/write "},
    {34, " predecessor repeat attempts exhausted "},
    {35, " seek error:  check sysiocod value  "},
    {36, " read error:  check sysiocod error  "},
    {37, " write error: check sysiocod error "},
    {38, " could not convert virtual open to actual "},
    {39, " no more records availble "},
    {40, " index node size too large "},
    {41, " could not unlock data record "},
    {42, " could not obtain data record lock "},
    {43, " version incompatibility "},
    {44, " data file serial number overflow "},
    {45, " key length exceeds MAXLEN parameter "},
    {46, " file number already in use. "},
    {47, " Molba has not been initialized     "},
    {48, " operation incompatible with type of file "},
    {49, " could not save file  "},
    {50, " could not lock node "},
    {51, " could not unlock node "},
    {52, " variable length keys disabled OR invalid key type "},
    {53, " file mode inconsistent with Molba config  "},
    {54, " attempt to write a read only file "},
    {55, " file deletion failed  "},
    {56, " file must be opened exclusive for delete   "},
    {57, " proper lock is not held (CHECKLOCK/READ)   "},
    {60, " percent out of range "},
    {61, " NULL fcb detected during I/O "},
    {68, " could not allocate memory for control list "},
    {69, " node does not belong to index "},
    {82, " user allocation error "},
    {99, " transaction type / filmod conflict "},
    {113, " no memory for user lock table "},
    {123, " var length header has bad record mark   "},
    {125, " Molba already initialized "},
    {130, " null file name pointer in OPNFIL "},
    {140, " variable record length too long "},
    {146, " could not update free space info "},
    {147, " space to be reused is not marked deleted "},
    {148, " WRTVREC cannot fit record at recbyt "},
    {153, " buffer too small "},
    {158, " REDVREC record not marked active "},
    {159, " zero recbyt value "},
    {160, " multi-user interefernce: index information updated by the time user got to actual data record. "},
    {165, " no file control block available "},
    {197, " could net get memory for ifil block"},
    {400, " resource already enabled"},
    {401, " resources not enabled"},
    {402, " file must be exclusive to enable res"},
    {403, " empty resource id"},
    {404, " output buffer to small"},
    {406, " bad resource search mode"},
    {407, " attempt to get non-resource info"},
    {408, " resource not found        "},
    {411, " not a superfile"},
    {413, " superfile host not opened"},
    {414, " cannot nest superfiles"},
    {415, " illegal ADDKEY to superfile"},
    {417, " cache page size error "},
    {418, " max name inconsistency "},
    {434, " very long def block not supported"},
    {435, " file def memory error"},
    {436, " bad def number"},
    {437, " defptr NULL during GETDEFBLK      "},
    {438, " requested def blk is empty        "},
    {469, " negative I/O request "},
};

}  // namespace

const char* message_text(int number) {
  const auto* found = std::lower_bound(std::begin(kMessages), std::end(kMessages), number,
                                       [](const Message& message, int wanted) { return message.number < wanted; });
  return found != std::end(kMessages) && found->number == number ? found->text : nullptr;
}

}  // namespace molbawin
