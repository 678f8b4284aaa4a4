/*
 * Decodes a frame into the caller-owned CFrameOutput buffer by passing its size in bytes to
 * NeAACDecDecode2.
 */
#include "media/FrameOutput.h"

const double *CFrameOutput::Decode(NeAACDecHandle hDecoder, NeAACDecFrameInfo &info,
                                   unsigned char *pFrame, uint32_t nBytes)
{
    void *pValues = m_values.data();
    return static_cast<const double *>(NeAACDecDecode2(hDecoder, &info, pFrame, nBytes, &pValues,
                                                       m_values.size() * sizeof(double)));
}
