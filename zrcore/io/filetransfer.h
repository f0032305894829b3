// Host files to and from the instrument as IEEE 488.2 blocks, in chunks of
// ioSegmentSize so that a file of any size passes through one fixed buffer.
#pragma once

#include <cstdio>
#include <string>

#include "vitypes.h"

struct ZrSession;  // session.h

// Modes of Zr_QueryBinaryDataBlockToFile.
enum : ViInt32 {
  ZR_FILE_CREATE = 1,  // create or truncate (any value but 2)
  ZR_FILE_APPEND = 2,
};

// Reads exactly `length` bytes of block data straight into the open `file`,
// then flushes what follows. `bytesWritten` (may be null) gets the total
// written. In simulation nothing is read or written and it gets `length`.
ViStatus ReadDataKnownLengthToFile(ViSession handle, ViInt64 length, std::FILE* file, ViInt64* bytesWritten);
ViStatus ReadDataKnownLengthToFile(ZrSession& session, ViInt64 length, std::FILE* file, ViInt64* bytesWritten);

// Writes `query` and stores the block it answers in the host file `path`. A
// plain-text answer fails with 0xBFFC0059. In simulation the file is created
// (or truncated) and left empty; nothing is sent.
ViStatus Zr_QueryBinaryDataBlockToFile(ViSession handle, const char* query, const char* path, ViInt32 mode);
ViStatus Zr_QueryBinaryDataBlockToFile(ZrSession& session, const char* query, const char* path, ViInt32 mode);

// Sends `commandPrefix` and the host file `path` as one definite block, ending
// with END or, with addTermCharToWriteBinBlock, a line feed. In simulation the
// file must open and read; nothing is sent.
ViStatus ZrCore_WriteBinaryDataFromFile(ViSession handle, const char* commandPrefix, const char* path);
ViStatus ZrCore_WriteBinaryDataFromFile(ZrSession& session, const char* commandPrefix, const char* path);

// "MMEM:DATA? '<instrumentFile>'" into the host file (created or truncated).
// The instrument's file name goes out as string data, its quotes doubled.
ViStatus ZrCore_ReadFileFromInstrument(ViSession handle, const char* instrumentFile, const char* hostPath);
ViStatus ZrCoreInt_ReadFileFromInstrument(ZrSession& session, const char* instrumentFile, const char* hostPath);
// The host file as "MMEM:DATA '<instrumentFile>',<block>".
ViStatus ZrCore_WriteFileToInstrument(ViSession handle, const char* hostPath, const char* instrumentFile);
ViStatus ZrCoreInt_WriteFileToInstrument(ZrSession& session, const char* hostPath, const char* instrumentFile);
