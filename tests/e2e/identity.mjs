// The program's identity as the build configured it (the top-level CMakeLists.txt), so that
// the tests check what the program shows against the one place it is written.
import assert from 'node:assert/strict';

const { TESSARO_PRODUCT_NAME: productName, TESSARO_VERSION: version, TESSARO_BUNDLE_IDENTIFIER: bundleIdentifier }
  = process.env;
assert.ok(productName && version && bundleIdentifier,
  'TESSARO_PRODUCT_NAME, TESSARO_VERSION and TESSARO_BUNDLE_IDENTIFIER are set by the build');

export { bundleIdentifier, productName, version };
