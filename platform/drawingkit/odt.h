/* The drawing kit's C interface: start-up, drawing loading, records, code pages, errors, hooks. */
#ifndef DRAWINGKIT_ODT_H
#define DRAWINGKIT_ODT_H

/*
 * One process-wide kit state. Every operation runs on the caller's thread; none takes a lock.
 *
 * Results: operations that can fail return 1 on success and 0 on failure (or a null pointer),
 * and every failure sets the kit's last error number and a text that says what failed and
 * where (odtGetLastError, odtGetErrorText).
 *
 * Lifetime: a loaded drawing, and every pointer the kit hands out from it (entity lists, names,
 * the header record), stays valid until the process ends; the plug-in never closes a drawing.
 * odtFreeDrawing exists only for the kit's own tests, benchmark and fuzz target, which load
 * many drawings in one process.
 *
 * Handles: every entity, layer and block header carries a handle. A drawing that stores none
 * (R12) gets handles of the kit's own, never colliding with the file's. Handle 0 means none.
 *
 * Coordinates are in drawing units; every angle in a record is in radians (DXF stores ARC and
 * INSERT angles in degrees). Every double the kit delivers is finite.
 */

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C"
{
#endif

#if defined(__GNUC__)
#define ODT_API __attribute__((visibility("default")))
#else
#define ODT_API
#endif

    /* ---------------------------------------------------------------------------------------------
     * Hooks: file and memory services the kit calls. The plug-in supplies its own set by filling an
     * OdtHooks with its functions and passing it to odtSetHooks before odtInitialize, e.g.
     *
     *     OdtHooks hooks = { KitReadLine_G, KitFileLength_G, KitOpenFile_G,
     *                        KitContinue_G, KitMemCopy_G, KitFree_G };
     *     odtSetHooks(&hooks);
     *
     * A null member (or a null argument) selects the kit's default for that hook; the defaults
     * serve the kit's own tests. The kit copies the struct; the functions must stay callable.
     * -------------------------------------------------------------------------------------------
     */

    /* KitReadLine_G(buffer, length, file): reads one text line. Returns null when length is 0 or
     * less, or when the file is at its end; otherwise reads up to and including a CR or LF (or up
     * to the end of the file), eats the partner of a CR LF or LF CR pair, and ends the text with a
     * NUL. It writes at most length - 1 bytes plus the NUL: the rest of a longer line comes on the
     * next call. Returns buffer. The kit reads every line of a text drawing through this hook,
     * gathering what it returns into large blocks that it splits quickly; while the installed
     * hook is the kit's default, the kit reads those blocks from the file itself and splits them
     * by the same rules, which is faster again than a call per line. A NUL byte inside a line is
     * text like any other: the kit finds where the text ends from the line end followed by the
     * NUL, or else from the last NUL in the buffer, so the hook writes nothing after the NUL that
     * ends such a text (after a line that has no NUL inside and ends with its CR or LF it may fill
     * up to the first 16 bytes of the buffer). */
    typedef char* (*OdtReadLineHook)(char* buffer, int length, FILE* file);

    /* KitFileLength_G(file): the file's length in bytes, or a negative number when it cannot be
     * told; the file position is kept. */
    typedef long (*OdtFileLengthHook)(FILE* file);

    /* KitOpenFile_G(path): the file opened "rb", or null. The kit reads binary files from it with
     * fread, moves in it with fseek and closes it with fclose. Only regular files are read: the
     * kit refuses any other that the hook opens (when the stream has a descriptor), and its
     * default opens no other, so that a named pipe cannot make it wait. */
    typedef FILE* (*OdtOpenFileHook)(const char* path);

    /* KitContinue_G(): 1 to go on; asked at start-up (odtInitialize) and before each load. Any
     * other answer stops the operation with ODT_ERR_STOPPED. */
    typedef int (*OdtContinueHook)(void);

    /* KitMemCopy_G(destination, source, length): copies all length bytes; returns 1. */
    typedef int (*OdtMemCopyHook)(void* destination, const void* source, size_t length);

    /* KitFree_G(memory): frees memory the kit allocated with malloc; null is allowed; returns 1. */
    typedef int (*OdtFreeHook)(void* memory);

    typedef struct OdtHooks
    {
        OdtReadLineHook readLine;     /* KitReadLine_G */
        OdtFileLengthHook fileLength; /* KitFileLength_G */
        OdtOpenFileHook openFile;     /* KitOpenFile_G */
        OdtContinueHook continueWork; /* KitContinue_G */
        OdtMemCopyHook memCopy;       /* KitMemCopy_G */
        OdtFreeHook freeMemory;       /* KitFree_G */
    } OdtHooks;

    /* Installs the hooks (copied); null, or a null member, selects the kit's default. */
    ODT_API void odtSetHooks(const OdtHooks* hooks);

    /* The kit's default hooks (stdio and the C library), for callers that wrap them. */
    ODT_API const OdtHooks* odtGetDefaultHooks(void);

    /* ---------------------------------------------------------------------------------------------
     * Error numbers (odtGetLastError). 0 means no error.
     * -------------------------------------------------------------------------------------------
     */
    enum
    {
        ODT_ERR_NONE = 0,
        ODT_ERR_NOT_INITIALIZED = 1, /* odtInitialize has not succeeded */
        ODT_ERR_DATA_FILE = 2,       /* the data file is missing, unreadable or damaged */
        ODT_ERR_OPEN_FILE = 3,       /* a drawing file cannot be opened */
        ODT_ERR_READ = 4,            /* reading a file failed */
        ODT_ERR_FORMAT = 5,          /* the drawing is malformed (the text says where) */
        ODT_ERR_END_OF_FILE = 6,     /* the drawing ends too early (the text says where) */
        ODT_ERR_NOT_SUPPORTED = 7,   /* a kind of file or version the kit cannot read */
        ODT_ERR_NO_MEMORY = 8,       /* an allocation failed */
        ODT_ERR_BAD_ARGUMENT = 9,    /* a null pointer, a foreign drawing or list, a bad value */
        ODT_ERR_NOT_FOUND = 10,      /* a handle, name or code page that the drawing lacks */
        ODT_ERR_NO_READER = 11,      /* odtInitDxfReader / odtInitDwgReader not run */
        ODT_ERR_STOPPED = 12,        /* the continue hook asked to stop */
        ODT_ERR_END_OF_LIST = 13     /* a list walk is at its end */
    };

    /* The number of the last failure; odtInitialize and odtLoadDrawing set it back to 0 when they
     * succeed. */
    ODT_API int odtGetLastError(void);

    /* The text of an error number. For the current last error it is the full text of the last
     * failure, with where it happened (e.g. "malformed drawing: line 1234: expected a group
     * code"); for another number the number's general text. Never null; valid until the next kit
     * call. */
    ODT_API const char* odtGetErrorText(int number);

    /* ---------------------------------------------------------------------------------------------
     * Start-up and loading
     * -------------------------------------------------------------------------------------------
     */

    /* Opaque objects; pointers to them stay valid while their drawing lives. */
    typedef struct OdtDrawing OdtDrawing;
    typedef struct OdtEntityList OdtEntityList;
    typedef struct OdtBlob OdtBlob;

    typedef uint64_t OdtHandle;

    /* Starts the kit with its data file "adinit.dat" (code-page tables). 1 started; 0 refused when
     * the file is missing, unreadable or damaged, or when the continue hook says stop. May be
     * called again (each drawing object of the plug-in starts the kit); a refusal leaves the kit
     * stopped. */
    ODT_API int odtInitialize(const char* dataFilePath);

    /* Integrity check of a DWG file: positive when the file is damaged or cannot be read; 0 when it
     * is a DWG whose version the kit knows; negative when it is no DWG (every DXF). */
    ODT_API int odtCheckFile(const char* path);

    /* Install the DWG and DXF readers; run before each load. */
    ODT_API void odtInitDwgReader(void);
    ODT_API void odtInitDxfReader(void);

    enum
    {
        ODT_LOAD_ALL = 1 /* loadMode: read the whole drawing (the only mode) */
    };

    /* Loads a DXF (text or binary) or DWG drawing: the drawing, or null. loadMode must be
     * ODT_LOAD_ALL; addNewerDefaults (0 or 1) is accepted for compatibility and changes nothing.
     * DWG is read from R13 to R2018 (AC1012 to AC1032) except R2007 (AC1021), which fails with
     * ODT_ERR_NOT_SUPPORTED. */
    ODT_API OdtDrawing* odtLoadDrawing(const char* path, int loadMode, int addNewerDefaults);

    /* Releases a drawing and everything handed out from it (tests, benchmark, fuzzing only). */
    ODT_API void odtFreeDrawing(OdtDrawing* drawing);

    /* ---------------------------------------------------------------------------------------------
     * Header
     * -------------------------------------------------------------------------------------------
     */

    /* Header variables. Defaults when the file lacks them: EXTMIN (1e20, 1e20, 1e20) and EXTMAX
     * (-1e20, -1e20, -1e20) (an empty, invalid box), INSUNITS 0, DWGCODEPAGE ansi_1252, ENDCAPS 0,
     * JOINSTYLE 0, FILLETRAD 0. */
    typedef struct OdtHeader
    {
        double extmin[3];    /* $EXTMIN */
        double extmax[3];    /* $EXTMAX */
        int16_t insunits;    /* $INSUNITS */
        int16_t dwgcodepage; /* $DWGCODEPAGE as the kit's page number (odtGetCodePageName) */
        int16_t endcaps;     /* $ENDCAPS */
        int16_t joinstyle;   /* $JOINSTYLE */
        double filletrad;    /* $FILLETRAD */
        const char* acadver; /* $ACADVER as written, e.g. "AC1015"; "" when absent */
        int16_t isBinary;    /* 1 when the drawing was binary DXF */
    } OdtHeader;

    /* The drawing's header record, or null for a null drawing. */
    ODT_API const OdtHeader* odtGetHeader(OdtDrawing* drawing);

    /* ---------------------------------------------------------------------------------------------
     * Entity kinds (OdtEntityHeader.kind). LWPOLYLINE has a number per drawing:
     * odtGetLwPolylineType. Kinds the kit does not know are ODT_KIND_UNKNOWN.
     * -------------------------------------------------------------------------------------------
     */
    enum
    {
        ODT_KIND_LINE = 1,
        ODT_KIND_POINT = 2,
        ODT_KIND_CIRCLE = 3,
        ODT_KIND_SHAPE = 4,
        ODT_KIND_ELLIPSE = 5,
        ODT_KIND_SPLINE = 6,
        ODT_KIND_TEXT = 7,
        ODT_KIND_ARC = 8,
        ODT_KIND_TRACE = 9,
        ODT_KIND_REGION = 10,
        ODT_KIND_SOLID = 11,
        ODT_KIND_BLOCK = 12,
        ODT_KIND_ENDBLK = 13,
        ODT_KIND_INSERT = 14,
        ODT_KIND_ATTDEF = 15,
        ODT_KIND_ATTRIB = 16,
        ODT_KIND_SEQEND = 17,
        ODT_KIND_POLYLINE = 19,
        ODT_KIND_VERTEX = 20,
        ODT_KIND_FACE3D = 22,
        ODT_KIND_DIMENSION = 23,
        ODT_KIND_VIEWPORT = 24,
        ODT_KIND_SOLID3D = 25,
        ODT_KIND_RAY = 26,
        ODT_KIND_XLINE = 27,
        ODT_KIND_MTEXT = 28,
        ODT_KIND_LEADER = 29,
        ODT_KIND_TOLERANCE = 30,
        ODT_KIND_MLINE = 31,
        ODT_KIND_HATCH = 32,
        ODT_KIND_IMAGE = 33,
        ODT_KIND_WIPEOUT = 34,
        ODT_KIND_BODY = 35,
        ODT_KIND_OLEFRAME = 36,
        ODT_KIND_OLE2FRAME = 37,
        ODT_KIND_MULTILEADER = 38,
        ODT_KIND_POLYFACE = 39, /* reserved */
        ODT_KIND_UNKNOWN = 99,
        /* LWPOLYLINE of a drawing whose CLASSES section does not list it; a listed class gets
         * ODT_KIND_CLASS_BASE plus its index in that section. */
        ODT_KIND_LWPOLYLINE_DEFAULT = 77,
        ODT_KIND_CLASS_BASE = 500
    };

    /* The kind number of LWPOLYLINE in this drawing (0 for a null drawing). */
    ODT_API int odtGetLwPolylineType(OdtDrawing* drawing);

    /* ---------------------------------------------------------------------------------------------
     * Entity records
     * -------------------------------------------------------------------------------------------
     */

    typedef struct OdtEntityHeader
    {
        int32_t kind;        /* ODT_KIND_* or the drawing's LWPOLYLINE number */
        OdtHandle handle;    /* the entity's own handle */
        OdtHandle layer;     /* handle of its layer record (odtGetLayerByHandle) */
        double extrusion[3]; /* extrusion direction, (0, 0, 1) by default */
        int16_t color;       /* colour number, 256 BYLAYER by default */
        int16_t paperspace;  /* 1 for a paper-space entity */
        const char* name;    /* the DXF entity type as written, e.g. "LINE" */
    } OdtEntityHeader;

    /* LWPOLYLINE flags (OdtLwPolylineData.flags). */
    enum
    {
        ODT_LWPLINE_CONSTWIDTH = 0x04, /* every vertex has constwidth; no widths in the data */
        ODT_LWPLINE_HASBULGES = 0x10,  /* each vertex's data holds a bulge after the point */
        ODT_LWPLINE_HASWIDTHS = 0x20,  /* each vertex's data holds start and end width last */
        ODT_LWPLINE_PLINEGEN = 0x100,  /* linetype generated along the whole polyline */
        ODT_LWPLINE_CLOSED = 0x200
    };

    /* Opaque reference to an entity's data stream; open it with odtOpenBlob. */
    typedef const struct OdtBlobData* OdtBlobRef;

    typedef struct OdtLineData
    {
        double pt0[3]; /* start */
        double pt1[3]; /* end */
        double thickness;
    } OdtLineData;

    typedef struct OdtPointData
    {
        double pt0[3];
    } OdtPointData;

    typedef struct OdtCircleData
    {
        double pt0[3]; /* centre */
        double radius;
        double thickness;
    } OdtCircleData;

    typedef struct OdtArcData
    {
        double pt0[3]; /* centre */
        double radius;
        double startangle; /* radians */
        double endangle;   /* radians */
        double thickness;
    } OdtArcData;

    typedef struct OdtEllipseData
    {
        double pt0[3];       /* centre */
        double pt1offset[3]; /* end of the major axis, relative to the centre */
        double minortomajor; /* ratio of the minor axis to the major axis */
        double startparam;   /* radians */
        double endparam;     /* radians */
    } OdtEllipseData;

    /* SOLID, TRACE and 3DFACE: the four corners in file order (10, 11, 12, 13). */
    typedef struct OdtSolidData
    {
        double pt0[3];
        double pt1[3];
        double pt2[3];
        double pt3[3];
        double thickness;
    } OdtSolidData;

    typedef struct OdtPolylineData
    {
        double pt0[3];        /* elevation point (0, 0, z) */
        double defstartwidth; /* default start width of the vertices */
        double defendwidth;   /* default end width */
        int16_t flags;        /* DXF flags: bit 0 closed */
        int16_t meshm;        /* mesh M count (71) */
        int16_t meshn;        /* mesh N count (72) */
    } OdtPolylineData;

    typedef struct OdtVertexData
    {
        double pt0[3];
        double startwidth; /* valid when hasstartwidth */
        double endwidth;   /* valid when hasendwidth */
        double bulge;
        int16_t hasstartwidth; /* 1 when the VERTEX gives a start width */
        int16_t hasendwidth;   /* 1 when the VERTEX gives an end width */
        int16_t flags;         /* DXF vertex flags */
    } OdtVertexData;

    /* LWPOLYLINE. The vertex data, read through odtOpenBlob: per vertex the point (two doubles),
     * then the bulge (one double) when ODT_LWPLINE_HASBULGES is set, then the start and the end
     * width (two doubles) when ODT_LWPLINE_HASWIDTHS is set. */
    typedef struct OdtLwPolylineData
    {
        int32_t numverts;  /* vertices in the data */
        int16_t flags;     /* ODT_LWPLINE_* */
        double constwidth; /* constant width (43) */
        double elevation;
        double thickness;
        OdtBlobRef vertexdata; /* null when there are no vertices */
    } OdtLwPolylineData;

    typedef struct OdtInsertData
    {
        double pt0[3]; /* insertion point */
        double xscale;
        double yscale;
        double zscale;
        double rotation; /* radians */
        int16_t numcols;
        int16_t numrows;
        double colspacing;
        double rowspacing;
        OdtHandle blockheader; /* the inserted block's header (odtGetBlockHeaderByHandle); 0 when
                                  the block is missing or would insert itself */
    } OdtInsertData;

    /* BLOCK, the first entity of a block's list (ENDBLK, without data, is the last). */
    typedef struct OdtBlockData
    {
        double pt0[3];         /* base point */
        OdtHandle blockheader; /* the block's header */
        const char* name;
        int16_t flags;
    } OdtBlockData;

    /* The entity data record: the member that matches the header's kind is filled; other kinds
     * leave it zeroed. */
    typedef union OdtEntityData
    {
        OdtLineData line;
        OdtPointData point;
        OdtCircleData circle;
        OdtArcData arc;
        OdtEllipseData ellipse;
        OdtSolidData solid; /* SOLID, TRACE, 3DFACE */
        OdtPolylineData polyline;
        OdtVertexData vertex;
        OdtLwPolylineData lwpolyline;
        OdtInsertData insert;
        OdtBlockData block;
    } OdtEntityData;

    /* ---------------------------------------------------------------------------------------------
     * Blocks and entity lists
     * -------------------------------------------------------------------------------------------
     */

    enum
    {
        ODT_PAPER_SPACE = 0,
        ODT_MODEL_SPACE = 1
    };

    /* The handle of the model-space (ODT_MODEL_SPACE) or paper-space block header. 0 when none. */
    ODT_API int odtGetSpaceBlockHandle(OdtDrawing* drawing, OdtHandle* handle, int space);

    /* The entity list of a block header, or null. One list per block: a walk keeps its place until
     * the list is rewound, so nested walks of different blocks do not disturb each other. The
     * model space's list holds the ENTITIES section's model-space entities; a block's list starts
     * with its BLOCK and ends with its ENDBLK. */
    ODT_API OdtEntityList* odtGetBlockEntityList(OdtDrawing* drawing, OdtHandle block);

    /* Puts the list on its first entity. 0 on failure. */
    ODT_API int odtRewindEntities(OdtEntityList* list);

    /* Reads the next entity into the two records: 1 read, 0 at the end (or on bad arguments). A
     * POLYLINE is followed in the list by its VERTEX entities and its SEQEND. */
    ODT_API int odtGetNextEntity(OdtEntityList* list, OdtEntityHeader* header, OdtEntityData* data);

    typedef struct OdtBlockHeader
    {
        OdtHandle handle;
        const char* name;
        double base[3];          /* base point of the block */
        int16_t flags;           /* BLOCK flags (70) */
        OdtEntityList* entities; /* its entity list, never null for a found block */
    } OdtBlockHeader;

    /* Finds a block header. 0 when the handle names no block. */
    ODT_API int odtGetBlockHeaderByHandle(OdtDrawing* drawing, OdtHandle handle,
                                          OdtBlockHeader* out);

    /* ---------------------------------------------------------------------------------------------
     * Layers. The list holds the LAYER table's records in file order, then one record (colour 7,
     * no flags) for each layer name that entities use but the table lacks.
     * -------------------------------------------------------------------------------------------
     */

    typedef struct OdtLayer
    {
        OdtHandle handle;
        const char* name;
        int16_t color; /* negative: the layer is off */
        uint8_t flags; /* bit 0 frozen, bit 2 locked */
        const char* linetype;
    } OdtLayer;

    /* Puts the layer walk on the first layer. 0 on failure. */
    ODT_API int odtRewindLayers(OdtDrawing* drawing);

    /* The number of layers (0 for a null drawing). */
    ODT_API int odtGetLayerCount(OdtDrawing* drawing);

    /* Reads the next layer of the walk. 0 at the end or on failure. */
    ODT_API int odtGetNextLayer(OdtDrawing* drawing, OdtLayer* out);

    /* Finds a layer by handle (an entity header's layer). 0 when not found. */
    ODT_API int odtGetLayerByHandle(OdtDrawing* drawing, OdtHandle handle, OdtLayer* out);

    /* ---------------------------------------------------------------------------------------------
     * Entity data streams (LWPOLYLINE vertex data)
     * -------------------------------------------------------------------------------------------
     */

    /* A cursor on the data, or null when there is none. Close it with odtCloseBlob. */
    ODT_API OdtBlob* odtOpenBlob(OdtBlobRef data);

    /* Reads two doubles (x, y). 0 when the data is used up. */
    ODT_API int odtReadBlobPoint(OdtBlob* blob, double point[2]);

    /* Reads one double. 0 when the data is used up. */
    ODT_API int odtReadBlobDouble(OdtBlob* blob, double* value);

    /* Releases the cursor; null is allowed. */
    ODT_API void odtCloseBlob(OdtBlob* blob);

    /* ---------------------------------------------------------------------------------------------
     * Code pages, numbered 0 to 41: "undefined", "ascii", "iso8859-1" ... "iso8859-9", "dos437",
     * "dos850", ... "ansi_949", "ansi_950". The tables come from the data file.
     * -------------------------------------------------------------------------------------------
     */

    enum
    {
        ODT_CODEPAGE_UNDEFINED = 0,
        ODT_CODEPAGE_ANSI_1252 = 30,
        ODT_CODEPAGE_COUNT = 42
    };

    /* 42. */
    ODT_API int odtGetCodePageCount(void);

    /* The name of page index, or null outside 0 to 41. */
    ODT_API const char* odtGetCodePageName(int index);

    /* Finds a page by name, ASCII case ignored. 1 with the number, 0 when unknown. */
    ODT_API int odtFindCodePage(const char* name, int* number);

    /* Maps one byte (0 to 255) through a page: 1 with the wide character (UTF-16), 0 when the page
     * has no character for the byte alone (unmapped bytes, lead bytes of double-byte pages, every
     * byte of "undefined") or when the kit is not started. */
    ODT_API int odtMapChar(int page, unsigned int code, uint16_t* wide);

    /* Maps a lead byte and its trail byte (each 0 to 255) through a double-byte page (dos932,
     * big5, ksc5601, johab, gb2312, ansi_932, ansi_936, ansi_949, ansi_950): 1 with the wide
     * character, 0 when the pair is no character of the page (every pair of a single-byte page)
     * or when the kit is not started. */
    ODT_API int odtMapDoubleByte(int page, unsigned int lead, unsigned int trail, uint16_t* wide);

#ifdef __cplusplus
}
#endif

#endif
