/*
 * Writes the policy as one string, directive by directive, with the hashes placed inside the
 * directive they belong to.
 */
#include "ContentSecurityPolicy.h"

namespace tessaro {

std::string content_security_policy(std::span<const std::string_view> script_hashes,
                                    std::span<const std::string_view> style_hashes)
{
    const auto append_hashes = [](std::string& policy, std::span<const std::string_view> hashes) {
        // The leading space separates sources; an empty list adds nothing.
        for (const std::string_view hash : hashes) policy.append(" '").append(hash).append("'");
    };
    std::string policy = "default-src 'none'; script-src 'self'";
    append_hashes(policy, script_hashes);
    policy.append("; style-src 'self' ").append(stylesheet_cdn);
    // A hash lets a style attribute through only with 'unsafe-hashes'.
    if (!style_hashes.empty()) policy.append(" 'unsafe-hashes'");
    append_hashes(policy, style_hashes);
    // base-uri and form-action do not fall back to default-src, so they have to be closed by name.
    policy.append("; img-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'");
    return policy;
}

}  // namespace tessaro
