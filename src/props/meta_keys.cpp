// The meta names the reader knows, in the order they are tried.
#include <htmreader/htmreader.h>

#include <cstddef>

#include "props/meta.h"

// The cast narrows the offset to the 16 bits of MetaKey::field, so a field named here must begin
// below byte 65536 of SummaryRecord.
#define FIELD(f) static_cast<uint16_t>(offsetof(SummaryRecord, f))

// Row order decides what a short name means: "s" gives "subject", not "Security", and "c" gives
// "comments". The content-type row's 0 is a placeholder that looks like a real offset, so kind
// must be tested before field is used.
const MetaKey MetaKeyTable[kMetaKeyCount] = {
    {"author", kMetaText, FIELD(author)},
    {"subject", kMetaText, FIELD(subject)},
    {"keywords", kMetaText, FIELD(keywords)},
    {"comments", kMetaText, FIELD(comments)},
    {"template", kMetaText, FIELD(templateName)},
    {"lastsaveby", kMetaText, FIELD(lastSavedBy)},
    {"revision", kMetaText, FIELD(revision)},
    {"TotalEditTime", kMetaBytes, FIELD(totalEditTime)},
    {"DateLastPrinted", kMetaBytes, FIELD(dateLastPrinted)},
    {"DateCreated", kMetaBytes, FIELD(dateCreated)},
    {"DateLastSaved", kMetaBytes, FIELD(dateLastSaved)},
    {"NumberOfPages", kMetaNumber, FIELD(numberOfPages)},
    {"NumberOfWords", kMetaNumber, FIELD(numberOfWords)},
    {"NumberofCharacters", kMetaNumber, FIELD(numberOfCharacters)},
    {"CreatingApp", kMetaText, FIELD(creatingApp)},
    {"Security", kMetaNumber, FIELD(security)},
    {"content-type", kMetaContentType, 0},
};

#undef FIELD
