// ".mcm" movies.
#include "fuzz.h"

#include "movie/mcm.h"
#include "movie/movie_file.h"
#include "support/sandbox.h"

std::vector<std::string> FuzzSeeds() {
    // A 256-byte header, 8 + 248, and then three blocks of 11 bytes.
    return {"KLRNMOVI" + std::string(248 + 3 * 11, '\x21')};
}

void FuzzOne(std::string_view input) {
    const Sandbox box;
    // The old content is there to show whether a failed conversion touched its target.
    const std::string converted = box.Write("movie.mc2", "old");
    MovieFile movie;
    if (ConvertMcmFile(box.Write("movie.mcm", input), converted))
        Require(LoadMovieFile(movie, converted), "a converted movie loads");
    else
        Require(FileText(converted) == "old", "a failed conversion writes nothing");
}
