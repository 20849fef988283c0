// The numbers of the library's texts (skpplpr.rc). A call's first error
// leaves its number in commonarg.errorcode; some numbers are also
// failures that no text of their own explains (3000 stands for both).
#pragma once

namespace lpr {

enum Text : int {
    kSendingJob = 1016,      // "Sending print job to\nhost: %s\nprinter: %s"
    kGettingQueue = 1017,    // "Getting queue listing from\nhost: %s\nprinter: %s"
    kNoDescriptor = 3000,
    kUserCancelled = 4601,
    kNoMemory = 4903,
    kTimeout = 4913,
    kCantResolve = 4914,     // "%s": the host name
    kLpdNotRunning = 4915,
    kNetworkError = 4943,
    kUnexpectedEof = 4965,
    kFileNotFound = 4977,
    kNoNetworkDescriptor = 5003,
    kSendInitial = 5004,
    kVerifyInitial = 5005,
    kSendNotify = 5006,
    kVerifyNotify = 5007,
    kSendControl = 5008,
    kVerifyControl = 5009,
    kSendData = 5010,
    kVerifyData = 5011,
    kLpdError = 5012,
    kOutOfSpool = 5014,
    kQueueListFailed = 5015,
    kUnknownResponse = 5017,  // "%d"
    kNoSuchPrinter = 5019,    // "%s": the printer
    kFileShorter = 5020,
    kWriteAfterData = 5021,
    kDataNotTransferred = 5022,
    kSpoolerServerError = 5023,
    kSpoolerUnknown = 5024,   // "%d"
    kControlNotTransferred = 5025,
};

}  // namespace lpr
