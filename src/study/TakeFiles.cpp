/*
 * Binds the calls to CTakeStore: keep makes a store object for each call, while the other three
 * point straight at static functions and need no object.
 */
#include "TakeFiles.h"

#include "CTakeStore.h"

TakeFiles LessonTakeFiles()
{
    TakeFiles files;
    files.keep = [](const std::string& recordingPath, const std::string& startText,
                    const std::vector<float>& samples, int sampleRate, IAudioEncoder& encoder,
                    std::string& error)
    { return CTakeStore().Keep(recordingPath, startText, samples, sampleRate, encoder, error); };
    files.takesOf = &CTakeStore::TakesOf;
    files.deleteLesson = &CTakeStore::DeleteLessonTakes;
    files.keepUnder = &CTakeStore::KeepUnder;
    return files;
}
