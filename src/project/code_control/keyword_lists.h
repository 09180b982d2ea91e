// The keyword lists of the editor's languages: constant texts of words
// separated by single blanks, in the order the lexers and the completions
// load them. A word listed twice stays twice (the lexers do not mind and the
// completions de-duplicate by label).
//
// Users: the syntax highlighter (keyword sets of the Scintilla lexers), the PHP
// completion (PHP and HTML words) and the SQL completion (SQL words).
// Threads: any; everything here is constant.
#pragma once

#include <vector>

#include <wx/string.h>

namespace qvn {

// PHP keywords, 79 words.
inline constexpr char PhpKeywordList[] =
    "php if else elseif do while for foreach switch case break continue default function return "
    "public private protected class interface extends implements static final const true false NULL "
    "global array echo empty eval exit isset list print unset __LINE__ __FILE__ __DIR__ __FUNCTION__ "
    "__CLASS__ __METHOD__ __NAMESPACE__ require require_once include include_once stdClass parent "
    "self abstract clone namespace use as new bool boolean float double real string int integer var "
    "endif; endwhile; endfor; endforeach; endswitch; try catch throw NULL TRUE FALSE instanceof";

// PHP 5.4 additions, 2 words.
inline constexpr char Php54KeywordList[] =
    "trait callable";

// HTML tag names, 126 words.
inline constexpr char HtmlTagKeywordList[] =
    "a abbr acronym address applet area b base basefont bdo big blockquote body br button caption "
    "center cite code col colgroup dd del dfn dir div dl dt em fieldset font form frame frameset h1 "
    "h2 h3 h4 h5 h6 head hr html i iframe img input ins isindex kbd label legend li link map menu "
    "meta noframes noscript object ol optgroup option p param pre q s samp script select small span "
    "strike strong style sub sup table tbody td textarea tfoot th thead title tr tt u ul var "
    "!doctype article aside audio b base bdi canvas cite code command datalist details embed "
    "figcaption figure footer header hgroup keygen mark meter nav output progress rp rt ruby section "
    "source summary time track video wbr";

// HTML attribute names, 224 words.
inline constexpr char HtmlAttributeKeywordList[] =
    "abbr accept-charset accept accesskey action align alink alt archive axis background bgcolor "
    "border cellpadding cellspacing char charoff charset checked cite class classid clear code "
    "codebase codetype color cols colspan compact content coords data datetime declare defer dir "
    "disabled enctype face for frame frameborder headers href hreflang hspace http-equiv id ismap "
    "label lang language link longdesc marginheight marginwidth maxlength media method multiple name "
    "nohref noresize noshade nowrap object onblur onchange onclick ondblclick onfocus onkeydown "
    "onkeypress onkeyup onload onmousedown onmousemove onmouseout onmouseover onmouseup onreset "
    "onselect onsubmit onunload profile prompt readonly rel rev rows rowspan rules scheme scope "
    "scrolling selected shape shape size span src standby start style summary tabindex target text "
    "title type usemap valign value valuetype version vlink vspace width async autocomplete "
    "autofocus autoplay challenge contenteditable contextmenu controls default dirname draggable "
    "dropzone form formaction formenctype formmethod formnovalidate formtarget height hidden high "
    "icon keytype kind list loop low manifest max mediagroup min novalidate open optimum pattern "
    "placeholder poster preload pubdate radiogroup required reversed rows sandbox spellcheck scoped "
    "seamless sizes srcdoc srclang step wrap onabort onafterprint onbeforeprint onbeforeunload "
    "oncanplay oncanplaythrough oncontextmenu oncuechange ondrag ondragend ondragenter ondragleave "
    "ondragover ondragstart ondrop ondurationchange onemptied onended onerror onhashchange oninput "
    "oninvalid onloadeddata onloadedmetadata onloadstart onmessage onmousewheel onoffline ononline "
    "onpagehide onpageshow onpause onplay onplaying onpopstate onprogress onratechange "
    "onreadystatechange onredo onresize onscroll onseeked onseeking onshow onstalled onstorage "
    "onsubmit onsuspend ontimeupdate onundo onunload onvolumechange onwaiting";

// SQL keywords, 233 words.
inline constexpr char SqlKeywordList[] =
    "accessible add all alter analyze and as asc asensitive before between bigint binary blob both "
    "by call cascade case change char character check collate column condition constraint continue "
    "convert create cross current_date current_time current_timestamp current_user cursor database "
    "databases day_hour day_microsecond day_minute day_second dec decimal declare default delayed "
    "delete desc describe deterministic distinct distinctrow div double drop dual each else elseif "
    "enclosed escaped exists exit explain false fetch float float4 float8 for force foreign from "
    "fulltext general grant group having high_priority hour_microsecond hour_minute hour_second if "
    "ignore ignore_server_ids in index infile inner inout insensitive insert int int1 int2 int3 int4 "
    "int8 integer interval into is iterate join key keys kill leading leave left like limit linear "
    "lines load localtime localtimestamp lock long longblob longtext loop low_priority master_bind "
    "master_heartbeat_period master_ssl_verify_server_cert match maxvalue mediumblob mediumint "
    "mediumtext middleint minute_microsecond minute_second mod modifies natural not "
    "no_write_to_binlog null numeric on one_shot optimize option optionally or order out outer "
    "outfile partition precision primary procedure purge range read reads read_write real references "
    "regexp release rename repeat replace require resignal restrict return revoke right rlike schema "
    "schemas second_microsecond select sensitive separator set show signal slow smallint spatial "
    "specific sql sqlexception sqlstate sqlwarning sql_big_result sql_calc_found_rows "
    "sql_small_result ssl starting straight_join table terminated then tinyblob tinyint tinytext to "
    "trailing trigger true undo union unique unlock unsigned update usage use using utc_date "
    "utc_time utc_timestamp values varbinary varchar varcharacter varying when where while with "
    "write xor year_month zerofill";

// CSS properties, 160 words.
inline constexpr char CssPropertyKeywordList[] =
    "ascent azimuth background background-attachment background-color background-image "
    "background-position background-repeat background-size baseline bbox border border-bottom "
    "border-bottom-color border-bottom-left-radius border-bottom-right-radius border-bottom-style "
    "border-bottom-width border-collapse border-color border-color border-left border-left-color "
    "border-left-style border-left-width border-radius border-right border-right-color "
    "border-right-style border-right-width border-spacing border-style border-style border-top "
    "border-top-left-radius border-top-right-radius border-top-style border-top-width border-width "
    "bottom box-shadow cap-height caption-side centerline clear clip color column-count column-gap "
    "column-rule column-rule-color column-rule-style column-rule-width columns column-width content "
    "counter-increment counter-reset cue cue-after cue-before cursor definition-src descent "
    "direction display elevation empty-cells float font font-family font-size font-size-adjust "
    "font-stretch font-style font-variant font-weight height left letter-spacing line-height "
    "list-style list-style-image list-style-position list-style-type margin margin-bottom "
    "margin-left margin-right margin-top marker-offset marks mathline max-height max-width "
    "min-height min-width opacity border-top-color orphans outline outline-color outline-style "
    "outline-width overflow padding padding-bottom padding-left padding-right padding-top page "
    "page-break-after page-break-before page-break-inside panose-1 pause pause-after pause-before "
    "pitch pitch-range play-during position quotes resize richness right size slope speak "
    "speak-header speak-numeral speak-punctuation speech-rate src stemh stemv stress table-layout "
    "text-align text-decoration text-indent text-shadow text-transform top topline unicode-bidi "
    "unicode-range units-per-em vertical-align visibility voice-family volume white-space widows "
    "width widths word-spacing word-wrap x-height z-index";

// CSS pseudo-classes, 30 words.
inline constexpr char CssPseudoClassKeywordList[] =
    "active checked disabled empty enabled first first-child first-of-type focus hover invalid lang "
    "last-child last-of-type left link not nth-child nth-last-child nth-last-of-type nth-of-type "
    "only-child only-of-type optional required right root target valid visited";

// JavaScript keywords, 26 words.
inline constexpr char JsKeywordList[] =
    "break case catch continue debugger default delete do else finally for function if in instanceof "
    "new return switch this throw try typeof var void while with";

// Ruby keywords, 41 words.
inline constexpr char RubyKeywordList[] =
    "__ENCODING__ __LINE__ __FILE__ BEGIN END alias and begin break case class def defined? do else "
    "elsif end ensure false for if in module next nil not or redo rescue retry return self super "
    "then true undef unless until when while yield";

// Lua keywords, 21 words.
inline constexpr char LuaKeywordList[] =
    "and break do else elseif end false for function if in local nil not or repeat return then true "
    "until while";

// Bash keywords, 19 words.
inline constexpr char BashKeywordList[] =
    "! [[ ]] case do done elif else esac fi for function if in select then time until while";

// C++ keywords, 84 words.
inline constexpr char CppKeywordList[] =
    "alignas alignof and and_eq asm auto bitand bitor bool break case catch char char16_t char32_t "
    "class compl const constexpr const_cast continue decltype default delete do double dynamic_cast "
    "else enum explicit export extern false float for friend goto if inline int long mutable "
    "namespace new noexcept not not_eq nullptr operator or or_eq private protected public register "
    "reinterpret_cast return short signed sizeof static static_assert static_cast struct switch "
    "template this thread_local throw true try typedef typeid typename union unsigned using virtual "
    "void volatile wchar_t while xor xor_eq";
// PhpKeywordList for PHP 5.3 (0); for PHP 5.4 (1) followed by a blank and
// Php54KeywordList.
wxString PhpKeywords(int version);

// HtmlTagKeywordList, a blank, HtmlAttributeKeywordList.
wxString HtmlKeywords();

// Splits keywords at blanks, tabs, carriage returns and line feeds (empty
// pieces skipped) and appends every word that begins with prefix
// (case-sensitive) in list order. True when any was appended.
bool KeywordPrefixMatches(const wxString& keywords, const wxString& prefix, std::vector<wxString>& matches);

}  // namespace qvn
