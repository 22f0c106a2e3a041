// MVO places a new sign post.
#include "CKerblinesARXApp.h"
#include "TrfcPost.h"
#include "TrfcPostJig.h"

void CKerblinesARXApp::OnTrfcPost() {
    TrfcPostJig jig;
    auto* post = new TrfcPost();
    jig.doIt(post);
    if (post->objectId().isNull()) delete post;
}
