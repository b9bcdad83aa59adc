#pragma once

namespace velomark {

// Which processor the calling thread runs on, and binding it to one.
class ProcessorAffinity {
public:
    // Binds the calling thread to processor number (0 and up) alone; false
    // when the system refuses (a number out of range or outside the
    // process's allowed set), and the thread then runs where it did.
    static bool pinCurrentThread(int number);
    // The processor the calling thread runs on at this moment; -1 when the
    // system does not say.
    static int currentProcessor();
};

} // namespace velomark
