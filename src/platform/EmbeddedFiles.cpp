/*
 * Finds a page file by exact, case-sensitive name in a linear scan.
 */
#include "EmbeddedFiles.h"

const EmbeddedFile* FindEmbeddedFile(const std::string& name)
{
    for (const EmbeddedFile& file : EmbeddedFiles())
    {
        if (name == file.name)
            return &file;
    }
    return nullptr;
}
