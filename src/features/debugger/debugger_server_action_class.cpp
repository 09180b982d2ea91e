#include "features/debugger/debugger_server_action_class.h"

#include <fcntl.h>
#include <malloc.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/socket_base.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <wx/xml/xml.h>

#include "features/debugger/dbgp_dispatch.h"
#include "features/debugger/dbgp_records.h"
#include "project/files/file_contents.h"
#include "project/text/string_conversions.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_DEBUGGER_LISTENING_STARTED, wxThreadEvent);
wxDEFINE_EVENT(EVENT_DEBUGGER_LISTEN_ERROR, wxThreadEvent);
wxDEFINE_EVENT(EVENT_DEBUGGER_SOCKET_ERROR, wxThreadEvent);
wxDEFINE_EVENT(EVENT_DEBUGGER_LOG, wxThreadEvent);

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// The most digits a length field may have.
constexpr size_t MAX_LENGTH_DIGITS = 10;

// The room a connection's buffer keeps between messages (ShrinkBuffer).
constexpr size_t BUFFER_KEEP_BYTES = 1024 * 1024;

// After a message this long, the heap's free memory goes back to the system.
constexpr size_t TRIM_AFTER_BYTES = 1024 * 1024;

// How long the worker polls after a handler before it blocks (RunIo).
constexpr std::chrono::microseconds IO_SPIN(2000);

// The value of the command's "-i" argument; empty when it has none.
std::string TransactionIdOf(const std::string& command) {
    size_t at = command.find(" -i ");
    if (at == std::string::npos) {
        return std::string();
    }
    at += 4;
    return command.substr(at, command.find(' ', at) - at);
}

// The number a transaction id ends in (after its last "-"); -1 without one.
long TransactionNumberOf(const std::string& transactionId) {
    size_t dash = transactionId.rfind('-');
    const char* digits = transactionId.c_str() + (dash == std::string::npos ? 0 : dash + 1);
    if (!std::isdigit(static_cast<unsigned char>(*digits))) {
        return -1;
    }
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(digits, &end, 10);
    return errno == 0 && *end == '\0' ? number : -1;
}

// Whether the parsed message carries that transaction id; any message fits
// an empty id.
bool HasTransactionId(const wxXmlDocument& document, const std::string& transactionId) {
    wxString id;
    DbgpTextAttribute(document.GetRoot(), "transaction_id", id);
    return transactionId.empty() || WxToChar(id) == transactionId;
}

// Processes the program starts (a script run, a lint) must not inherit the
// listener's sockets: a child holding one keeps the port bound after a stop,
// and a connection closed here open for the engine.
void CloseOnExec(int descriptor) {
    int flags = fcntl(descriptor, F_GETFD);
    if (flags >= 0) {
        fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
}

// The first DEBUGGER_LOG_MESSAGE_BYTES of a UTF-8 message, cut before a
// character, and how long the message is.
std::string LoggedHead(const std::string& message) {
    size_t cut = DEBUGGER_LOG_MESSAGE_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return message.substr(0, cut) + " ... (" + std::to_string(message.size()) + " bytes)";
}

bool IsLengthField(const std::string& field) {
    if (field.empty() || field.size() > MAX_LENGTH_DIGITS) {
        return false;
    }
    for (char c : field) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Takes the bytes up to the NUL at the end of the first count bytes out of
// the buffer, without the NUL. A message that is all the buffer holds (the
// engine waits for the next command) moves out of it without a copy.
std::string TakeUntilNul(std::string& buffer, size_t count) {
    std::string bytes;
    if (count == buffer.size()) {
        bytes.swap(buffer);
        bytes.pop_back();
    } else {
        bytes.assign(buffer, 0, count - 1);
        buffer.erase(0, count);
    }
    return bytes;
}

}  // namespace

// One accepted connection and what its pending operations use; shared with
// their handlers, so it lives until the last of them has run or been dropped.
struct DebuggerServerActionClass::ConnectionClass {
    ConnectionClass(asio::io_context& io, size_t bufferLimit) : Socket(io), InitTimer(io), BufferLimit(bufferLimit) {}

    // The buffer keeps the room its largest message needed: after a big
    // message the rest moves into a new one, so that the room is given back.
    void ShrinkBuffer() {
        if (Buffer.capacity() > BUFFER_KEEP_BYTES) {
            std::string(Buffer).swap(Buffer);
        }
    }

    // The buffer as the reads fill it, up to the limit.
    asio::dynamic_string_buffer<char, std::char_traits<char>, std::allocator<char>> ReadBuffer() {
        return asio::dynamic_buffer(Buffer, BufferLimit);
    }

    tcp::socket Socket;
    asio::steady_timer InitTimer;  // runs from the accept until the init arrives
    tcp::endpoint Peer;
    std::string Buffer;  // bytes read and not yet taken, for the whole connection
    size_t BufferLimit;
    bool IsLive = false;     // the init packet arrived
    std::string InFlight;    // the command sent and not yet answered
    std::string InFlightId;  // its transaction id
    std::string Outgoing;    // the bytes being written
};

DebuggerServerActionClass::DebuggerServerActionClass(int eventId, std::shared_ptr<DebuggerCommandQueueClass> queue,
                                                     size_t maxMessageBytes)
    : ActionClass(eventId),
      Queue(std::move(queue)),
      MaxMessageBytes(maxMessageBytes),
      Port(0),
      AllAddresses(false),
      Acceptor(Io) {}

DebuggerServerActionClass::~DebuggerServerActionClass() = default;

void DebuggerServerActionClass::Init(int port, bool allAddresses) {
    Port = port;
    AllAddresses = allAddresses;
}

wxString DebuggerServerActionClass::GetLabel() const {
    return "debugger listener";
}

void DebuggerServerActionClass::DoCancel() {
    Io.stop();
}

void DebuggerServerActionClass::Log(const wxString& label, const wxString& text) {
    PostText(EVENT_DEBUGGER_LOG, label + " - " + text);
}

void DebuggerServerActionClass::PostText(wxEventType type, const wxString& text) {
    wxThreadEvent event(type);
    event.SetString(text);
    PostEvent(event);
}

void DebuggerServerActionClass::BackgroundWork() {
    // Reuse-address before the bind, so that a restart binds while the last
    // run's connections are in TIME_WAIT.
    boost::system::error_code error;
    tcp::endpoint endpoint(AllAddresses ? asio::ip::address_v4::any() : asio::ip::address_v4::loopback(),
                           static_cast<unsigned short>(Port));
    Acceptor.open(tcp::v4(), error);
    if (!error) {
        CloseOnExec(Acceptor.native_handle());
        Acceptor.set_option(asio::socket_base::reuse_address(true), error);
    }
    if (!error) {
        Acceptor.bind(endpoint, error);
    }
    if (!error) {
        Acceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    tcp::endpoint bound = error ? tcp::endpoint() : Acceptor.local_endpoint(error);
    if (error) {
        PostText(EVENT_DEBUGGER_LISTEN_ERROR, wxString::FromUTF8(error.message()));
        boost::system::error_code ignored;
        Acceptor.close(ignored);
        return;
    }
    // Attached before the start is announced, so every push from then on is
    // logged when it is refused.
    Queue->Attach([this] { asio::post(Io, [this] { SendNext(Current); }); },
                  [this](const wxString& label, const wxString& text) { Log(label, text); });
    wxThreadEvent started(EVENT_DEBUGGER_LISTENING_STARTED);
    started.SetInt(bound.port());
    PostEvent(started);
    // Whatever ends the run (a cancel, or an exception out of a handler), no
    // push reaches this task afterwards, and the port is free once the work
    // returns.
    struct EndOfRunClass {
        DebuggerServerActionClass& Task;
        ~EndOfRunClass() {
            Task.Queue->Detach();
            boost::system::error_code ignored;
            if (Task.Current) {
                Task.Current->Socket.close(ignored);
                Task.Current.reset();
            }
            Task.Acceptor.close(ignored);
        }
    } endOfRun{*this};
    if (!IsCancelled()) {
        StartAccept();
        RunIo();
    }
    Log("close", "shutting down io service");
}

void DebuggerServerActionClass::RunIo() {
    // A step is a burst of messages a few tens of microseconds apart: the
    // next command from the GUI, then each reply of the engine. Going to sleep
    // between them costs a thread wake-up each (tens of microseconds on a
    // loaded or virtual machine), so the loop keeps polling for a moment
    // after each handler and only then blocks.
    auto lastWork = std::chrono::steady_clock::now();
    while (!Io.stopped()) {
        if (Io.poll_one() > 0) {
            lastWork = std::chrono::steady_clock::now();
            continue;
        }
        if (std::chrono::steady_clock::now() - lastWork < IO_SPIN) {
            std::this_thread::yield();
            continue;
        }
        if (Io.run_one() == 0) {
            return;
        }
        lastWork = std::chrono::steady_clock::now();
    }
}

void DebuggerServerActionClass::StartAccept() {
    Current = std::make_shared<ConnectionClass>(Io, MaxMessageBytes + MAX_LENGTH_DIGITS + 2);
    ConnectionPtr connection = Current;
    Acceptor.async_accept(connection->Socket, connection->Peer,
                          [this, connection](const boost::system::error_code& error) { OnAccept(connection, error); });
}

void DebuggerServerActionClass::OnAccept(const ConnectionPtr& connection, const boost::system::error_code& error) {
    if (connection != Current || error == asio::error::operation_aborted) {
        return;
    }
    if (error) {
        PostText(EVENT_DEBUGGER_SOCKET_ERROR, wxString::FromUTF8(error.message()));
        StartAccept();
        return;
    }
    CloseOnExec(connection->Socket.native_handle());
    boost::system::error_code ignored;
    connection->Socket.set_option(tcp::no_delay(true), ignored);
    Log("connection", PeerText(*connection));
    connection->InitTimer.expires_after(InitTimeout);
    connection->InitTimer.async_wait(
        [this, connection](const boost::system::error_code& error) { OnInitTimeout(connection, error); });
    ReadMessage(connection);
}

wxString DebuggerServerActionClass::PeerText(const ConnectionClass& connection) {
    return wxString::FromUTF8(connection.Peer.address().to_string()) +
           wxString::Format(":%u", static_cast<unsigned>(connection.Peer.port()));
}

void DebuggerServerActionClass::OnInitTimeout(const ConnectionPtr& connection,
                                              const boost::system::error_code& error) {
    if (error == asio::error::operation_aborted || connection != Current || connection->IsLive ||
        !connection->Socket.is_open()) {
        return;
    }
    Fail(connection, "read error",
         wxString::Format("no init packet within %lld ms from ", static_cast<long long>(InitTimeout.count())) +
             PeerText(*connection) + ": connection closed");
}

void DebuggerServerActionClass::ReadMessage(const ConnectionPtr& connection) {
    asio::async_read_until(connection->Socket, connection->ReadBuffer(), '\0',
                           [this, connection](const boost::system::error_code& error, size_t bytes) {
                               OnLengthField(connection, error, bytes);
                           });
}

wxString DebuggerServerActionClass::ReadError(const boost::system::error_code& error) const {
    if (error == asio::error::not_found) {
        return wxString::Format("a message over the limit of %llu bytes",
                                static_cast<unsigned long long>(MaxMessageBytes));
    }
    return wxString::FromUTF8(error.message());
}

void DebuggerServerActionClass::OnLengthField(const ConnectionPtr& connection, const boost::system::error_code& error,
                                              size_t bytes) {
    if (connection != Current) {
        return;
    }
    if (error) {
        Fail(connection, "read error", ReadError(error));
        return;
    }
    std::string field = TakeUntilNul(connection->Buffer, bytes);
    if (!IsLengthField(field)) {
        // Shown in part: the field may be as long as the buffer.
        Fail(connection, "read error",
             "a length field that is not 1 to 10 digits: " + DbgpBytesToText(field.substr(0, 32)));
        return;
    }
    // The length is not compared with the message (only the NULs delimit
    // it); it only refuses a message that would be too long.
    const unsigned long long length = std::stoull(field);
    if (length > MaxMessageBytes) {
        Fail(connection, "read error", wxString::FromUTF8(field) + " bytes: " + ReadError(asio::error::not_found));
        return;
    }
    // The room the message says it needs, taken at once: growing by
    // doubling would hold up to three times a big message while it arrives.
    // Reserved room costs no memory until the bytes arrive.
    connection->Buffer.reserve(static_cast<size_t>(length) + 1);
    asio::async_read_until(connection->Socket, connection->ReadBuffer(), '\0',
                           [this, connection](const boost::system::error_code& error, size_t bytes) {
                               OnMessage(connection, error, bytes);
                           });
}

void DebuggerServerActionClass::OnMessage(const ConnectionPtr& connection, const boost::system::error_code& error,
                                          size_t bytes) {
    if (connection != Current) {
        return;
    }
    if (error) {
        Fail(connection, "read error", ReadError(error));
        return;
    }
    std::string message = TakeUntilNul(connection->Buffer, bytes);
    connection->ShrinkBuffer();
    const size_t size = message.size();
    // UTF-8, the usual form, is parsed as it came; other bytes are read in
    // their declared charset (else ISO-8859-1) and parsed as UTF-8.
    std::string utf8;
    bool isUtf8 = IsValidUtf8(message.data(), message.size());
    wxString converted;
    // The log shows the head of a long message only: its bytes move to the
    // parser instead of being copied.
    std::string logged;
    if (isUtf8 && size > DEBUGGER_LOG_MESSAGE_BYTES) {
        logged = LoggedHead(message);
        utf8 = std::move(message);
    } else if (isUtf8) {
        utf8 = message;
    } else {
        converted = DbgpTextFromBytes(message, isUtf8);
        utf8 = isUtf8 ? message : WxToChar(converted);
    }
    MessageTextClass text = !logged.empty() ? MessageTextClass(logged)
                            : isUtf8        ? MessageTextClass(message)
                                            : MessageTextClass(message, converted);
    // Parsed once here; the dispatcher reads the same document.
    wxXmlDocument document;
    DbgpParseError parse = DBGP_PARSE_ERROR_NONE;
    const char* root = connection->IsLive ? "response" : "init";
    bool isExpected = DbgpLoadDocumentUtf8(std::move(utf8), root, document, parse);
    if (connection->IsLive) {
        OnSessionMessage(connection, text, isExpected ? &document : nullptr);
    } else {
        OnFirstMessage(connection, text, isExpected ? &document : nullptr);
    }
    if (size > TRIM_AFTER_BYTES) {
        // The message and its document are gone; what the views show of it
        // is in its events.
        document = wxXmlDocument();
        malloc_trim(0);
    }
}

const wxString& DebuggerServerActionClass::MessageTextClass::Get() {
    if (!IsMade) {
        Text = DbgpTextFromBytes(Bytes);
        IsMade = true;
    }
    return Text;
}

void DebuggerServerActionClass::OnFirstMessage(const ConnectionPtr& connection, MessageTextClass& text,
                                               const wxXmlDocument* document) {
    if (!document) {
        Log("response", text.Get());
        Fail(connection, "read error", "the first message is no init packet");
        return;
    }
    connection->IsLive = true;
    connection->InitTimer.cancel();
    Queue->BeginConnection();
    // An init that misses a required attribute posts nothing, and the session
    // goes on: the engine still answers commands.
    bool sessionEnd = false;
    DbgpDispatchDocument(*this, *document, "init ", sessionEnd);
    Log("response", text.Get());
    ReadMessage(connection);
    SendNext(connection);
}

void DebuggerServerActionClass::OnSessionMessage(const ConnectionPtr& connection, MessageTextClass& text,
                                                 const wxXmlDocument* document) {
    if (connection->InFlight.empty() || !document || !HasTransactionId(*document, connection->InFlightId)) {
        Log("response", text.Get());
        Log("skipped", connection->InFlight.empty()
                           ? wxString("no command is waiting for a reply")
                           : "not the reply to: " + CharToWx(connection->InFlight.c_str()));
        ReadMessage(connection);
        return;
    }
    std::string command = std::move(connection->InFlight);
    const long number = TransactionNumberOf(connection->InFlightId);
    connection->InFlight.clear();
    connection->InFlightId.clear();
    bool sessionEnd = false;
    DbgpDispatchDocument(*this, *document, command, sessionEnd);
    if (number >= 0) {
        Queue->SetAnswered(number);
    }
    if (sessionEnd) {
        Log("response", text.Get());
        // The script is stopping: what was queued behind is never sent.
        CloseConnection(connection);
        StartAccept();
        return;
    }
    ReadMessage(connection);
    // The reply's event first, then the next command, and only then the log
    // lines (in the order of the wire): the log stays off the way of a step.
    std::string sent = WriteNext(connection);
    Log("response", text.Get());
    LogCommand(sent);
}

void DebuggerServerActionClass::SendNext(const ConnectionPtr& connection) {
    LogCommand(WriteNext(connection));
}

void DebuggerServerActionClass::LogCommand(const std::string& command) {
    if (!command.empty()) {
        Log("command", CharToWx(command.c_str()));
    }
}

std::string DebuggerServerActionClass::WriteNext(const ConnectionPtr& connection) {
    if (!connection || connection != Current || !connection->IsLive || !connection->InFlight.empty()) {
        return std::string();
    }
    std::string command = Queue->PopCommand();
    if (command.empty()) {
        return std::string();
    }
    connection->InFlightId = TransactionIdOf(command);
    connection->InFlight = std::move(command);
    connection->Outgoing = connection->InFlight + '\0';
    asio::async_write(connection->Socket, asio::buffer(connection->Outgoing),
                      [this, connection](const boost::system::error_code& error, size_t) {
                          OnWritten(connection, error);
                      });
    return connection->InFlight;
}

void DebuggerServerActionClass::OnWritten(const ConnectionPtr& connection, const boost::system::error_code& error) {
    if (connection == Current && error) {
        Fail(connection, "write error", wxString::FromUTF8(error.message()));
    }
}

void DebuggerServerActionClass::Fail(const ConnectionPtr& connection, const wxString& label, const wxString& text) {
    Log(label, text);
    if (connection->IsLive) {
        // The engine went away in the middle of a session (killed, or the
        // network): the feature must learn that the session is over.
        PostText(EVENT_DEBUGGER_SOCKET_ERROR, text);
    }
    CloseConnection(connection);
    StartAccept();
}

void DebuggerServerActionClass::CloseConnection(const ConnectionPtr& connection) {
    if (connection->IsLive) {
        Queue->EndConnection();
        connection->IsLive = false;
    }
    connection->InitTimer.cancel();
    boost::system::error_code error;
    connection->Socket.close(error);
    if (error) {
        PostText(EVENT_DEBUGGER_SOCKET_ERROR, wxString::FromUTF8(error.message()));
    }
}

}  // namespace qvn
