// The IDE's side of DBGp: a background task that listens on a TCP port,
// accepts the engine (Xdebug) one connection at a time, hands the init packet
// and every reply to the dispatcher (dbgp_dispatch.h) and sends the commands
// of the shared queue (debugger_command_queue_class.h), one in flight at a
// time: the next is written only after the reply to the one before.
//
// Wire: the engine sends a decimal length, NUL, an XML document, NUL; the
// IDE sends a command line and NUL. Only the NULs delimit messages; the
// length field must be 1 to 10 digits and, like the message itself, at most
// the message limit, else the connection is closed ("read error"). Bytes
// read past a message stay for the next one. A reply is paired with the
// command in flight by its transaction_id; a <stream> or <notify> packet, or
// a reply with another id, is logged and skipped.
//
// A connection starts with an XML document whose root is "init"; any other
// first message closes it, and the task goes back to accepting. So does a
// connection whose init has not arrived within the init time limit (a peer
// that stays silent would else keep the engines queued behind it waiting):
// "read error" is logged with the peer. Engines that connect while a session
// runs wait in the listen backlog and are served, in turn, after it. A session
// ends at a run, step or stop reply with the status "stopping" (the queued
// commands are dropped), when the engine closes the connection (logged, and
// EVENT_DEBUGGER_SOCKET_ERROR), or on a write error. Nothing from the network
// stops the task: only a cancel does (DoCancel), whatever it waits in.
//
// Events (all through ActionClass::PostEvent, with the task's event id):
// EVENT_DEBUGGER_LISTENING_STARTED, EVENT_DEBUGGER_LISTEN_ERROR,
// EVENT_DEBUGGER_SOCKET_ERROR, EVENT_DEBUGGER_LOG (declared below) and the
// DBGp events. Log labels: "connection" (peer address:port), "command",
// "response" (of a message over DEBUGGER_LOG_MESSAGE_BYTES its head and its
// size), "skipped", "read error", "write error", "close" (the task
// stops) and "dropped" (a refused push, from the queue).
//
// Threads: built and configured on the GUI thread, then owned by its pool.
// Every socket operation is asynchronous and runs on the worker thread inside
// BackgroundWork; DoCancel (GUI thread) stops them at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include "features/debugger/debugger_command_queue_class.h"
#include "project/events.h"
#include "project/tasks/action_class.h"

namespace qvn {

// The largest message the program takes from the engine.
constexpr size_t DEBUGGER_MAX_MESSAGE_BYTES = 64 * 1024 * 1024;
// The most bytes of one message the log shows (the head, then its size).
constexpr size_t DEBUGGER_LOG_MESSAGE_BYTES = 64 * 1024;
// How long a connection may take to send its init packet.
constexpr std::chrono::milliseconds DEBUGGER_INIT_TIMEOUT(5000);

class DebuggerServerActionClass : public ActionClass {
public:
    // queue is shared with the feature; maxMessageBytes bounds a message and
    // its length field.
    DebuggerServerActionClass(int eventId, std::shared_ptr<DebuggerCommandQueueClass> queue,
                              size_t maxMessageBytes = DEBUGGER_MAX_MESSAGE_BYTES);
    ~DebuggerServerActionClass() override;

    // Before queueing. Port 0 binds an ephemeral port (the started event
    // carries the one bound). Only 127.0.0.1 unless allAddresses.
    void Init(int port, bool allAddresses = false);
    // Before queueing: the init time limit (DEBUGGER_INIT_TIMEOUT by default).
    void SetInitTimeout(std::chrono::milliseconds timeout) { InitTimeout = timeout; }

    // Listens, then accepts and serves connections until cancelled. A failed
    // open, bind or listen posts EVENT_DEBUGGER_LISTEN_ERROR and returns.
    void BackgroundWork() override;
    // "debugger listener".
    wxString GetLabel() const override;
    // GUI thread: stops every pending operation; BackgroundWork then returns.
    void DoCancel() override;

    // Posts EVENT_DEBUGGER_LOG with "label - text". Any thread while the task
    // lives.
    void Log(const wxString& label, const wxString& text);

private:
    struct ConnectionClass;
    using ConnectionPtr = std::shared_ptr<ConnectionClass>;

    // Io.run(), polling for a moment after each handler before blocking.
    void RunIo();
    void StartAccept();
    void OnAccept(const ConnectionPtr& connection, const boost::system::error_code& error);
    void ReadMessage(const ConnectionPtr& connection);
    // Closes the connection when its init is still missing at the time limit.
    void OnInitTimeout(const ConnectionPtr& connection, const boost::system::error_code& error);
    static wxString PeerText(const ConnectionClass& connection);
    void OnLengthField(const ConnectionPtr& connection, const boost::system::error_code& error, size_t bytes);
    void OnMessage(const ConnectionPtr& connection, const boost::system::error_code& error, size_t bytes);
    // A message's text for the log, made from its bytes when first asked
    // for: a reply is parsed and answered by the next command before that.
    class MessageTextClass {
    public:
        explicit MessageTextClass(const std::string& bytes) : Bytes(bytes) {}
        MessageTextClass(const std::string& bytes, const wxString& text) : Bytes(bytes), Text(text), IsMade(true) {}
        const wxString& Get();

    private:
        const std::string& Bytes;
        wxString Text;
        bool IsMade = false;
    };
    // document: the message parsed with the root expected ("init" first,
    // then "response"), or null when it is not such a document.
    void OnFirstMessage(const ConnectionPtr& connection, MessageTextClass& text, const wxXmlDocument* document);
    void OnSessionMessage(const ConnectionPtr& connection, MessageTextClass& text, const wxXmlDocument* document);
    // Writes the next command and logs it ("command").
    void SendNext(const ConnectionPtr& connection);
    // Starts writing the next queued command when none is in flight; the
    // command written, empty when none.
    std::string WriteNext(const ConnectionPtr& connection);
    void LogCommand(const std::string& command);
    void OnWritten(const ConnectionPtr& connection, const boost::system::error_code& error);
    // Logs the failure (label "read error" or "write error"), closes the
    // connection and accepts the next one.
    void Fail(const ConnectionPtr& connection, const wxString& label, const wxString& text);
    void CloseConnection(const ConnectionPtr& connection);
    void PostText(wxEventType type, const wxString& text);
    wxString ReadError(const boost::system::error_code& error) const;

    std::shared_ptr<DebuggerCommandQueueClass> Queue;
    size_t MaxMessageBytes;
    int Port;
    bool AllAddresses;
    std::chrono::milliseconds InitTimeout = DEBUGGER_INIT_TIMEOUT;
    boost::asio::io_context Io;
    boost::asio::ip::tcp::acceptor Acceptor;
    ConnectionPtr Current;  // the connection being accepted or served
};

// The listener's own events (posted through its pool, queued; id = the listener's event id).
// wxThreadEvent, int = the port actually bound: the listener listens.
wxDECLARE_EVENT(EVENT_DEBUGGER_LISTENING_STARTED, wxThreadEvent);
// wxThreadEvent, string = the system's text: opening, binding or listening failed; the listener ended.
wxDECLARE_EVENT(EVENT_DEBUGGER_LISTEN_ERROR, wxThreadEvent);
// wxThreadEvent, string = the system's text: an accept or a close failed, or a live connection was lost.
wxDECLARE_EVENT(EVENT_DEBUGGER_SOCKET_ERROR, wxThreadEvent);
// wxThreadEvent, string = label, " - ", text: one line of the protocol log.
wxDECLARE_EVENT(EVENT_DEBUGGER_LOG, wxThreadEvent);

}  // namespace qvn
