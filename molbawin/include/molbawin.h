/* MOLBAWIN: ISAM file handler with B-link-tree indexes and variable-length record files.
 *
 * The only header clients include. Every operation works on the current instance; a client
 * makes its own instance current (SWTMOLBA or SETMOLBAGV) before each group of calls.
 * File operations return 0 or an error number and leave the same number in the instance
 * (ERRMOLBA). Key searches return a record position; 0 with ERRMOLBA() == 0 means that no
 * key qualifies. */
#ifndef MOLBAWIN_H
#define MOLBAWIN_H

#include <stdint.h>

#ifndef MOLBAWIN_API
#define MOLBAWIN_API __attribute__((visibility("default")))
#endif

/* Named constants: typed constants in C++, enumerators in C. */
#ifdef __cplusplus
#define MOLBA_CONSTANT(type, name, value) inline constexpr type name = value;
#else
#define MOLBA_CONSTANT(type, name, value) enum { name = value };
#endif

/* Mode bits of LOCOPNFIL, LOCCREDAT and LOCCREIDX. A file opened without MOLBA_SHARED and
 * MOLBA_READONLY is exclusive to its opener. */
MOLBA_CONSTANT(uint16_t, MOLBA_EXCLUSIVE, 0x0000)
MOLBA_CONSTANT(uint16_t, MOLBA_SHARED, 0x0001)
MOLBA_CONSTANT(uint16_t, MOLBA_PERMANENT, 0x0002) /* never virtually closed */
MOLBA_CONSTANT(uint16_t, MOLBA_VARIABLE, 0x0004)  /* variable-length records */
MOLBA_CONSTANT(uint16_t, MOLBA_READONLY, 0x0008)  /* drops MOLBA_SHARED at open */
MOLBA_CONSTANT(uint16_t, MOLBA_TRANSACTION1, 0x0010)
MOLBA_CONSTANT(uint16_t, MOLBA_TRANSACTION2, 0x0020)
MOLBA_CONSTANT(uint16_t, MOLBA_STORED_ONLY, 0x0040)
MOLBA_CONSTANT(uint16_t, MOLBA_CHECKLOCK, 0x0080)         /* record writes need the caller's record lock */
MOLBA_CONSTANT(uint16_t, MOLBA_IMPLIES_PERMANENT, 0x0100) /* adds MOLBA_PERMANENT at open */
MOLBA_CONSTANT(uint16_t, MOLBA_SUPERFILE_HOST, 0x0200)
MOLBA_CONSTANT(uint16_t, MOLBA_NO_RESOURCES, 0x0800) /* creation does not enable resources */
MOLBA_CONSTANT(uint16_t, MOLBA_AUTO_HOST, 0x1000)
MOLBA_CONSTANT(uint16_t, MOLBA_WITHOUT_MIRROR, 0x2000)
MOLBA_CONSTANT(uint16_t, MOLBA_OPEN_CORRUPT, 0x4000) /* opens a file marked corrupt, with result 0 */

/* Key type bits and duplicates flags of LOCCREIDX. */
MOLBA_CONSTANT(int16_t, MOLBA_KEY_PLAIN, 0x00)
MOLBA_CONSTANT(int16_t, MOLBA_KEY_LEAD_COMPRESSION, 0x04)  /* leading bytes shared with the previous key */
MOLBA_CONSTANT(int16_t, MOLBA_KEY_TRAIL_COMPRESSION, 0x08) /* trailing pad bytes removed */
MOLBA_CONSTANT(int16_t, MOLBA_UNIQUE_KEYS, 0)
MOLBA_CONSTANT(int16_t, MOLBA_DUPLICATE_KEYS, 1) /* the key length includes a 4-byte record-position suffix */

/* The mode of LOCADDKEY: a split rule, optionally with MOLBA_ADD_REPLACE. */
MOLBA_CONSTANT(int16_t, MOLBA_ADD_HALVES, 0x0000)
MOLBA_CONSTANT(int16_t, MOLBA_ADD_ASCENDING, 0x0001)
MOLBA_CONSTANT(int16_t, MOLBA_ADD_DESCENDING, 0x0002)
MOLBA_CONSTANT(int16_t, MOLBA_ADD_REPLACE, 0x0040) /* an existing key gets the new record position */

/* The modes of LOCLOKREC. */
MOLBA_CONSTANT(int16_t, MOLBA_LOCK_FREE, 0)
MOLBA_CONSTANT(int16_t, MOLBA_LOCK_WRITE, 2)
MOLBA_CONSTANT(int16_t, MOLBA_LOCK_WRITE_TOO, 3)
MOLBA_CONSTANT(int16_t, MOLBA_LOCK_READ, 4)
MOLBA_CONSTANT(int16_t, MOLBA_LOCK_READ_TOO, 11)
MOLBA_CONSTANT(int16_t, MOLBA_LOCK_FREE_ALL, 18)

/* Error numbers with the message texts VIEWMOLBAERROR appends, exactly as stored (clients
 * compare them, spaces included). X(name, number, text) for each. */
#define MOLBA_MESSAGE_LIST(X)                                                                           \
  X(MOLBA_ERR_KEY_EXISTS, 2, " key value already exists ")                                              \
  X(MOLBA_ERR_POINTERS_DIFFER, 3, " could not delete since pntr's don't match ")                        \
  X(MOLBA_ERR_KEY_NOT_FOUND, 4, " could not find key to delete ")                                       \
  X(MOLBA_ERR_INTREE_SPACE, 10, " INTREE parameters require too much space ")                           \
  X(MOLBA_ERR_INTREE_PARAMETERS, 11, " bad INTREE parameters ")                                         \
  X(MOLBA_ERR_OPEN, 12, " could not open file: not there or locked ")                                   \
  X(MOLBA_ERR_FILE_TYPE, 13, " unknown file type ")                                                     \
  X(MOLBA_ERR_CORRUPT_AT_OPEN, 14, " file corrupt at open ")                                            \
  X(MOLBA_ERR_COMPACTED, 15, " file has been compacted ")                                               \
  X(MOLBA_ERR_CREATE_INDEX, 16, " could not create index file ")                                        \
  X(MOLBA_ERR_CREATE_DATA, 17, " could not create data file ")                                          \
  X(MOLBA_ERR_INDEX_EXISTS, 18, " tried to create existing index file ")                                \
  X(MOLBA_ERR_DATA_EXISTS, 19, " tried to create existing data file ")                                  \
  X(MOLBA_ERR_KEY_TOO_LARGE, 20, " key length too large for node size ")                                \
  X(MOLBA_ERR_RECORD_TOO_SMALL, 21, " record length too small ")                                        \
  X(MOLBA_ERR_FILE_NUMBER_RANGE, 22, " file number out of range ")                                      \
  X(MOLBA_ERR_MEMBER_INFO, 23, " illegal index member info ")                                           \
  X(MOLBA_ERR_CLOSE, 24, " could not close file ")                                                      \
  X(MOLBA_ERR_NOT_ACTIVE, 26, " file number not active ")                                               \
  X(MOLBA_ERR_ZERO_KEY_POSITION, 28, " zero drn in ADDKEY ")                                            \
  X(MOLBA_ERR_ZERO_RECORD, 29, " zero drn in data file routine ")                                       \
  X(MOLBA_ERR_BEYOND_END, 30, " drn exceeds logical end of file ")                                      \
  X(MOLBA_ERR_DELETE_TWICE, 32, " attempt to delete record twice in a row")                             \
  X(MOLBA_ERR_NULL_POINTER, 33, " attempt to use NULL ptr in read/write ")                              \
  X(MOLBA_ERR_REPEATS_EXHAUSTED, 34, " predecessor repeat attempts exhausted ")                         \
  X(MOLBA_ERR_SEEK, 35, " seek error:  check sysiocod value  ")                                         \
  X(MOLBA_ERR_READ, 36, " read error:  check sysiocod error  ")                                         \
  X(MOLBA_ERR_WRITE, 37, " write error: check sysiocod error ")                                         \
  X(MOLBA_ERR_REOPEN, 38, " could not convert virtual open to actual ")                                 \
  X(MOLBA_ERR_NO_MORE_RECORDS, 39, " no more records availble ")                                        \
  X(MOLBA_ERR_NODE_SIZE_TOO_LARGE, 40, " index node size too large ")                                   \
  X(MOLBA_ERR_RECORD_UNLOCK, 41, " could not unlock data record ")                                      \
  X(MOLBA_ERR_RECORD_LOCK, 42, " could not obtain data record lock ")                                   \
  X(MOLBA_ERR_VERSION, 43, " version incompatibility ")                                                 \
  X(MOLBA_ERR_SERIAL_OVERFLOW, 44, " data file serial number overflow ")                                \
  X(MOLBA_ERR_KEY_LENGTH, 45, " key length exceeds MAXLEN parameter ")                                  \
  X(MOLBA_ERR_IN_USE, 46, " file number already in use. ")                                              \
  X(MOLBA_ERR_NOT_INITIALISED, 47, " Molba has not been initialized     ")                              \
  X(MOLBA_ERR_WRONG_FILE_TYPE, 48, " operation incompatible with type of file ")                        \
  X(MOLBA_ERR_COMMIT, 49, " could not save file  ")                                                     \
  X(MOLBA_ERR_NODE_LOCK, 50, " could not lock node ")                                                   \
  X(MOLBA_ERR_NODE_UNLOCK, 51, " could not unlock node ")                                               \
  X(MOLBA_ERR_KEY_TYPE, 52, " variable length keys disabled OR invalid key type ")                      \
  X(MOLBA_ERR_MODE_CONFIG, 53, " file mode inconsistent with Molba config  ")                           \
  X(MOLBA_ERR_READ_ONLY, 54, " attempt to write a read only file ")                                     \
  X(MOLBA_ERR_DELETE, 55, " file deletion failed  ")                                                    \
  X(MOLBA_ERR_DELETE_NOT_EXCLUSIVE, 56, " file must be opened exclusive for delete   ")                 \
  X(MOLBA_ERR_LOCK_NOT_HELD, 57, " proper lock is not held (CHECKLOCK/READ)   ")                        \
  X(MOLBA_ERR_PERCENT, 60, " percent out of range ")                                                    \
  X(MOLBA_ERR_NULL_FCB, 61, " NULL fcb detected during I/O ")                                           \
  X(MOLBA_ERR_POOL_MEMORY, 68, " could not allocate memory for control list ")                          \
  X(MOLBA_ERR_FOREIGN_NODE, 69, " node does not belong to index ")                                      \
  X(MOLBA_ERR_USER_ALLOCATION, 82, " user allocation error ")                                           \
  X(MOLBA_ERR_TRANSACTION, 99, " transaction type / filmod conflict ")                                  \
  X(MOLBA_ERR_LOCK_TABLE_MEMORY, 113, " no memory for user lock table ")                                \
  X(MOLBA_ERR_BAD_MARK, 123, " var length header has bad record mark   ")                               \
  X(MOLBA_ERR_ALREADY_INITIALISED, 125, " Molba already initialized ")                                  \
  X(MOLBA_ERR_NULL_NAME, 130, " null file name pointer in OPNFIL ")                                     \
  X(MOLBA_ERR_RECORD_TOO_LONG, 140, " variable record length too long ")                                \
  X(MOLBA_ERR_FREE_SPACE_UPDATE, 146, " could not update free space info ")                             \
  X(MOLBA_ERR_REUSED_NOT_DELETED, 147, " space to be reused is not marked deleted ")                    \
  X(MOLBA_ERR_CANNOT_FIT, 148, " WRTVREC cannot fit record at recbyt ")                                 \
  X(MOLBA_ERR_BUFFER_TOO_SMALL, 153, " buffer too small ")                                              \
  X(MOLBA_ERR_RECORD_NOT_ACTIVE, 158, " REDVREC record not marked active ")                             \
  X(MOLBA_ERR_ZERO_RECBYT, 159, " zero recbyt value ")                                                  \
  X(MOLBA_ERR_INTERFERENCE, 160,                                                                        \
    " multi-user interefernce: index information updated by the time user got to actual data record. ") \
  X(MOLBA_ERR_NO_CONTROL_BLOCK, 165, " no file control block available ")                               \
  X(MOLBA_ERR_IFIL_MEMORY, 197, " could net get memory for ifil block")                                 \
  X(MOLBA_ERR_RESOURCES_ENABLED, 400, " resource already enabled")                                      \
  X(MOLBA_ERR_RESOURCES_NOT_ENABLED, 401, " resources not enabled")                                     \
  X(MOLBA_ERR_RESOURCES_NOT_EXCLUSIVE, 402, " file must be exclusive to enable res")                    \
  X(MOLBA_ERR_EMPTY_RESOURCE_ID, 403, " empty resource id")                                             \
  X(MOLBA_ERR_OUTPUT_BUFFER_TOO_SMALL, 404, " output buffer to small")                                  \
  X(MOLBA_ERR_RESOURCE_SEARCH_MODE, 406, " bad resource search mode")                                   \
  X(MOLBA_ERR_NOT_A_RESOURCE, 407, " attempt to get non-resource info")                                 \
  X(MOLBA_ERR_RESOURCE_NOT_FOUND, 408, " resource not found        ")                                   \
  X(MOLBA_ERR_NOT_A_SUPERFILE, 411, " not a superfile")                                                 \
  X(MOLBA_ERR_HOST_NOT_OPENED, 413, " superfile host not opened")                                       \
  X(MOLBA_ERR_NESTED_SUPERFILE, 414, " cannot nest superfiles")                                         \
  X(MOLBA_ERR_SUPERFILE_ADD, 415, " illegal ADDKEY to superfile")                                       \
  X(MOLBA_ERR_PAGE_SIZE, 417, " cache page size error ")                                                \
  X(MOLBA_ERR_MAX_NAME, 418, " max name inconsistency ")                                                \
  X(MOLBA_ERR_DEF_BLOCK_TOO_LONG, 434, " very long def block not supported")                            \
  X(MOLBA_ERR_DEF_MEMORY, 435, " file def memory error")                                                \
  X(MOLBA_ERR_DEF_NUMBER, 436, " bad def number")                                                       \
  X(MOLBA_ERR_DEF_POINTER_NULL, 437, " defptr NULL during GETDEFBLK      ")                             \
  X(MOLBA_ERR_DEF_BLOCK_EMPTY, 438, " requested def blk is empty        ")                              \
  X(MOLBA_ERR_NEGATIVE_LENGTH, 469, " negative I/O request ")

#define MOLBA_ERROR_CONSTANT(name, number, text) MOLBA_CONSTANT(int16_t, name, number)
MOLBA_CONSTANT(int16_t, MOLBA_OK, 0)
MOLBA_MESSAGE_LIST(MOLBA_ERROR_CONSTANT)
#undef MOLBA_ERROR_CONSTANT
/* Numbers without a text. LOCCHKFIL reports a tree's problems with the first five. */
MOLBA_CONSTANT(int16_t, MOLBA_ERR_KEY_ORDER, 207)
MOLBA_CONSTANT(int16_t, MOLBA_ERR_TREE_SHAPE, 214)
MOLBA_CONSTANT(int16_t, MOLBA_ERR_CHILD_RANGE, 218)
MOLBA_CONSTANT(int16_t, MOLBA_ERR_NODE_COUNTS, 232)
MOLBA_CONSTANT(int16_t, MOLBA_ERR_NODE_ENTRIES, 233)
MOLBA_CONSTANT(int16_t, MOLBA_ERR_NO_INSTANCE, 516)
MOLBA_CONSTANT(int16_t, MOLBA_ERR_NOT_REGISTERED, 517)
MOLBA_CONSTANT(int16_t, MOLBA_ERR_REGISTERED, 518)
MOLBA_CONSTANT(int16_t, MOLBA_ERR_BEYOND_INDEX_END, 519)
MOLBA_CONSTANT(int16_t, MOLBA_ERR_MIRROR, 550)

#ifdef __cplusplus
extern "C" {
#endif

/* Instances */
MOLBAWIN_API int16_t REGMOLBA(const char* name);
MOLBAWIN_API int16_t SWTMOLBA(const char* name);
MOLBAWIN_API int16_t UNRMOLBA(const char* name);
MOLBAWIN_API const char* WCHMOLBA(void);
MOLBAWIN_API const char* NXTMOLBA(void);
MOLBAWIN_API void* GETMOLBAGV(void);
MOLBAWIN_API void* SETMOLBAGV(void* instance);
MOLBAWIN_API void* INITMOLBAGV(void);
MOLBAWIN_API int16_t LOCINTREE(int16_t bufs, int16_t fils, int16_t sect);
MOLBAWIN_API int16_t LOCINTREEX(int16_t bufs, int16_t fils, int16_t sect, int16_t dbufs, int16_t profile, int16_t r1,
                                int16_t r2, int16_t r3, int16_t r4, int16_t r5, int16_t r6);
MOLBAWIN_API int16_t WEP(int16_t exit_code);

/* Files */
MOLBAWIN_API int16_t LOCOPNFIL(int16_t filno, const char* name, uint16_t mode);
MOLBAWIN_API int16_t LOCOPNFILX(int16_t filno, const char* name, uint16_t mode, int16_t r1, int16_t r2);
MOLBAWIN_API int16_t LOCCREDAT(int16_t datno, const char* name, uint16_t reclen, uint16_t extsize, uint16_t mode);
MOLBAWIN_API int16_t LOCCREDATX(int16_t datno, const char* name, uint16_t reclen, uint16_t extsize, uint16_t mode,
                                int16_t r1, int16_t r2, int16_t r3, int16_t r4, int16_t r5, int16_t r6);
MOLBAWIN_API int16_t LOCCREIDX(int16_t keyno, const char* name, int16_t keylen, int16_t keytyp, int16_t dupflag,
                               int16_t nmembers, uint16_t extsize, uint16_t mode);
MOLBAWIN_API int16_t LOCCREIDXX(int16_t keyno, const char* name, int16_t keylen, int16_t keytyp, int16_t dupflag,
                                int16_t nmembers, uint16_t extsize, uint16_t mode, int16_t r1, int16_t r2, int16_t r3,
                                int16_t r4, int16_t r5, int16_t r6);
MOLBAWIN_API int16_t LOCCLSFIL(int16_t filno, int16_t mode);
MOLBAWIN_API int16_t LOCDELFIL(int16_t filno);
/* Makes every write made to the file so far durable (written and committed by the platform)
 * before it returns 0; an index that holds its writes back writes them first. An error of
 * the write, or 49 (commit failed) with SIOMOLBA. */
MOLBAWIN_API int16_t LOCFLSFIL(int16_t filno);
/* For a bulk build: the index, open exclusively for writing, holds its node and header writes
 * back until the cache evicts a node, LOCFLSFIL or LOCCLSFIL, which leave the file as writing
 * each change through would; a writer killed meanwhile leaves an incomplete file. 48 for a
 * data file or a file open shared or read-only. */
MOLBAWIN_API int16_t LOCHLDFIL(int16_t filno);
MOLBAWIN_API int16_t LOCENARES(int16_t filno);
MOLBAWIN_API int16_t LOCLOKREC(int16_t filno, int16_t mode, uint32_t recbyt);
/* Exported as _VTCLOSE: gives back the handle of the least recently opened non-permanent
 * file; 1 when one was given back, 0 otherwise. */
MOLBAWIN_API int16_t molba_virtual_close(void) __asm__("_VTCLOSE");

/* The plain allocator, exported as _MBALLC, _MBLLLC, _MBFREE, _MBFREEL and _MBFREN: zero-filled
 * blocks of count x size bytes (one byte when either is 0), null when none can be had. */
MOLBAWIN_API void* molba_alloc(int16_t count, int16_t size) __asm__("_MBALLC");
MOLBAWIN_API void* molba_alloc_long(int16_t count, uint32_t size) __asm__("_MBLLLC");
MOLBAWIN_API void molba_free(void* block) __asm__("_MBFREE");
MOLBAWIN_API void molba_free_long(void* block) __asm__("_MBFREEL");
MOLBAWIN_API void molba_free_and_clear(void** block) __asm__("_MBFREN");

/* Errors */
MOLBAWIN_API int16_t VIEWMOLBAERROR(void* owner_window);
MOLBAWIN_API int16_t ERRMOLBA(void); /* error_code of the current instance, 0 when none */
MOLBAWIN_API int16_t SIOMOLBA(void); /* sysiocod of the current instance, 0 when none */

/* Keys */
MOLBAWIN_API uint32_t LOCEQLKEY(int16_t keyno, const void* target);
MOLBAWIN_API uint32_t LOCGTEKEY(int16_t keyno, const void* target, void* found);
MOLBAWIN_API uint32_t LOCGTKEY(int16_t keyno, const void* target, void* found);
MOLBAWIN_API uint32_t LOCLTEKEY(int16_t keyno, const void* target, void* found);
MOLBAWIN_API uint32_t LOCLTKEY(int16_t keyno, const void* target, void* found);
MOLBAWIN_API uint32_t LOCFRSKEY(int16_t keyno, void* found);
MOLBAWIN_API uint32_t LOCLSTKEY(int16_t keyno, void* found);
MOLBAWIN_API uint32_t LOCNXTKEY(int16_t keyno, void* found);
MOLBAWIN_API uint32_t LOCPRVKEY(int16_t keyno, void* found);
MOLBAWIN_API uint32_t LOCIDXENT(int16_t keyno);
MOLBAWIN_API uint32_t LOCFRCKEY(int16_t keyno, void* found, int16_t percent);
MOLBAWIN_API uint32_t LOCESTKEY(int16_t keyno, const void* key1, const void* key2);
MOLBAWIN_API int16_t LOCADDKEY(int16_t keyno, const void* target, uint32_t recbyt, int16_t mode);
MOLBAWIN_API int16_t LOCDELCHK(int16_t keyno, const void* target, uint32_t recbyt);

/* Variable-length records */
MOLBAWIN_API uint32_t LOCNEWVREC(int16_t datno, uint32_t varlen);
MOLBAWIN_API int16_t LOCWRTVREC(int16_t datno, uint32_t recbyt, const void* record, uint32_t varlen);
MOLBAWIN_API int16_t LOCRDVREC(int16_t datno, uint32_t recbyt, void* buffer, uint32_t bufsiz);
MOLBAWIN_API uint32_t LOCGTVLEN(int16_t datno, uint32_t recbyt);
MOLBAWIN_API int16_t LOCRETVREC(int16_t datno, uint32_t recbyt);

/* Integrity check of an open index or variable-length file: 0 or the first problem's
 * error number; a readable report (NUL-terminated, cut to report_size). */
MOLBAWIN_API int16_t LOCCHKFIL(int16_t filno, char* report, uint32_t report_size);

#ifdef __cplusplus
}
#endif

#endif
