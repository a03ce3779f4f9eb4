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

#ifdef __cplusplus
extern "C" {
#endif

/* Instances */
MOLBAWIN_API int16_t REGMOLBA(const char *name);
MOLBAWIN_API int16_t SWTMOLBA(const char *name);
MOLBAWIN_API int16_t UNRMOLBA(const char *name);
MOLBAWIN_API const char *WCHMOLBA(void);
MOLBAWIN_API const char *NXTMOLBA(void);
MOLBAWIN_API void *GETMOLBAGV(void);
MOLBAWIN_API void *SETMOLBAGV(void *instance);
MOLBAWIN_API void *INITMOLBAGV(void);
MOLBAWIN_API int16_t LOCINTREE(int16_t bufs, int16_t fils, int16_t sect);
MOLBAWIN_API int16_t LOCINTREEX(int16_t bufs, int16_t fils, int16_t sect, int16_t dbufs, int16_t profile,
                   int16_t r1, int16_t r2, int16_t r3, int16_t r4, int16_t r5, int16_t r6);
MOLBAWIN_API int16_t WEP(int16_t exit_code);

/* Files */
MOLBAWIN_API int16_t LOCOPNFIL(int16_t filno, const char *name, uint16_t mode);
MOLBAWIN_API int16_t LOCOPNFILX(int16_t filno, const char *name, uint16_t mode, int16_t r1, int16_t r2);
MOLBAWIN_API int16_t LOCCREDAT(int16_t datno, const char *name, uint16_t reclen, uint16_t extsize, uint16_t mode);
MOLBAWIN_API int16_t LOCCREDATX(int16_t datno, const char *name, uint16_t reclen, uint16_t extsize, uint16_t mode,
                   int16_t r1, int16_t r2, int16_t r3, int16_t r4, int16_t r5, int16_t r6);
MOLBAWIN_API int16_t LOCCREIDX(int16_t keyno, const char *name, int16_t keylen, int16_t keytyp, int16_t dupflag,
                  int16_t nmembers, uint16_t extsize, uint16_t mode);
MOLBAWIN_API int16_t LOCCREIDXX(int16_t keyno, const char *name, int16_t keylen, int16_t keytyp, int16_t dupflag,
                   int16_t nmembers, uint16_t extsize, uint16_t mode, int16_t r1, int16_t r2, int16_t r3,
                   int16_t r4, int16_t r5, int16_t r6);
MOLBAWIN_API int16_t LOCCLSFIL(int16_t filno, int16_t mode);
MOLBAWIN_API int16_t LOCDELFIL(int16_t filno);
MOLBAWIN_API int16_t LOCENARES(int16_t filno);
MOLBAWIN_API int16_t LOCLOKREC(int16_t filno, int16_t mode, uint32_t recbyt);
/* Exported as _VTCLOSE: gives back the handle of the least recently opened non-permanent
 * file; 1 when one was given back, 0 otherwise. */
MOLBAWIN_API int16_t molba_virtual_close(void) __asm__("_VTCLOSE");

/* The plain allocator, exported as _MBALLC, _MBLLLC, _MBFREE, _MBFREEL and _MBFREN: zero-filled
 * blocks of count x size bytes (one byte when either is 0), null when none can be had. */
MOLBAWIN_API void *molba_alloc(int16_t count, int16_t size) __asm__("_MBALLC");
MOLBAWIN_API void *molba_alloc_long(int16_t count, uint32_t size) __asm__("_MBLLLC");
MOLBAWIN_API void molba_free(void *block) __asm__("_MBFREE");
MOLBAWIN_API void molba_free_long(void *block) __asm__("_MBFREEL");
MOLBAWIN_API void molba_free_and_clear(void **block) __asm__("_MBFREN");

/* Errors */
MOLBAWIN_API int16_t VIEWMOLBAERROR(void *owner_window);
MOLBAWIN_API int16_t ERRMOLBA(void); /* error_code of the current instance, 0 when none */
MOLBAWIN_API int16_t SIOMOLBA(void); /* sysiocod of the current instance, 0 when none */

/* Keys */
MOLBAWIN_API uint32_t LOCEQLKEY(int16_t keyno, const void *target);
MOLBAWIN_API uint32_t LOCGTEKEY(int16_t keyno, const void *target, void *found);
MOLBAWIN_API uint32_t LOCGTKEY(int16_t keyno, const void *target, void *found);
MOLBAWIN_API uint32_t LOCLTEKEY(int16_t keyno, const void *target, void *found);
MOLBAWIN_API uint32_t LOCLTKEY(int16_t keyno, const void *target, void *found);
MOLBAWIN_API uint32_t LOCFRSKEY(int16_t keyno, void *found);
MOLBAWIN_API uint32_t LOCLSTKEY(int16_t keyno, void *found);
MOLBAWIN_API uint32_t LOCNXTKEY(int16_t keyno, void *found);
MOLBAWIN_API uint32_t LOCPRVKEY(int16_t keyno, void *found);
MOLBAWIN_API uint32_t LOCIDXENT(int16_t keyno);
MOLBAWIN_API uint32_t LOCFRCKEY(int16_t keyno, void *found, int16_t percent);
MOLBAWIN_API uint32_t LOCESTKEY(int16_t keyno, const void *key1, const void *key2);
MOLBAWIN_API int16_t LOCADDKEY(int16_t keyno, const void *target, uint32_t recbyt, int16_t mode);
MOLBAWIN_API int16_t LOCDELCHK(int16_t keyno, const void *target, uint32_t recbyt);

/* Variable-length records */
MOLBAWIN_API uint32_t LOCNEWVREC(int16_t datno, uint32_t varlen);
MOLBAWIN_API int16_t LOCWRTVREC(int16_t datno, uint32_t recbyt, const void *record, uint32_t varlen);
MOLBAWIN_API int16_t LOCRDVREC(int16_t datno, uint32_t recbyt, void *buffer, uint32_t bufsiz);
MOLBAWIN_API uint32_t LOCGTVLEN(int16_t datno, uint32_t recbyt);
MOLBAWIN_API int16_t LOCRETVREC(int16_t datno, uint32_t recbyt);

/* Integrity check of an open index or variable-length file: 0 or the first problem's
 * error number; a readable report (NUL-terminated, cut to report_size). */
MOLBAWIN_API int16_t LOCCHKFIL(int16_t filno, char *report, uint32_t report_size);

#ifdef __cplusplus
}
#endif

#endif
